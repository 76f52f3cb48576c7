#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace quarnel::testing {

// A path in the shared temporary folder that belongs to the running test alone: ctest runs
// every case as a process of its own, many at once, and other builds' runs share the folder,
// so the name holds the case's suite and name (with the "/" of parameterised cases as "_") and
// the process id, then the name the test gives.
inline std::filesystem::path ownTempPath(std::string_view name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string caseName = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : caseName) {
        if (c == '/') c = '_';
    }
#ifdef _WIN32
    const int pid = _getpid();
#else
    const int pid = static_cast<int>(getpid());
#endif
    return std::filesystem::path(::testing::TempDir()) /
           ("quarnel_" + caseName + "_" + std::to_string(pid) + "_" + std::string(name));
}

}  // namespace quarnel::testing
