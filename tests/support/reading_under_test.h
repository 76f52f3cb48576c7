#pragma once

#include <cstdlib>
#include <string_view>

namespace quarnel::testing {

// Whether the run's tests read their files with the reader thread: yes, whatever the cores,
// unless QUARNEL_TEST_READING=run-thread asks for the run's thread alone (the second run of
// those tests, tests/CMakeLists.txt). The Scanner's last argument.
inline bool readsAheadUnderTest() {
    const char* setting = std::getenv("QUARNEL_TEST_READING");
    return setting == nullptr || std::string_view(setting) != "run-thread";
}

}  // namespace quarnel::testing
