#pragma once

#include <cstdlib>
#include <string_view>

#include "scan/run/scanner.h"

namespace quarnel::testing {

// How the run's tests read their files: with the reader thread, whatever the cores, unless
// QUARNEL_TEST_READING=run-thread asks for the run's thread alone (the second run of those
// tests, tests/CMakeLists.txt).
inline Scanner::Reading readingUnderTest() {
    const char* setting = std::getenv("QUARNEL_TEST_READING");
    return setting != nullptr && std::string_view(setting) == "run-thread"
               ? Scanner::Reading::OnRunThread
               : Scanner::Reading::AheadOnThread;
}

}  // namespace quarnel::testing
