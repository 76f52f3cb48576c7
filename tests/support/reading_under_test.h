#pragma once

#include <cstdlib>
#include <string_view>

#include "scan/run/scan_threads.h"

namespace quarnel::testing {

// The ways of threading a run that the tests hold side by side: the run's thread alone, as on
// one core; a reader thread for each file; and answerers of the repeat test as well, for files
// of any size, more of them than a test's few addresses need, so that shards are left empty
// too, with the counting pass of every file read at offsets split among threads, a range a
// block, and the scan's blocks of every such file read ahead, so that what the tests expect of
// the passes in order holds of them too.
inline constexpr ScanThreads kOnRunThread{};
inline constexpr ScanThreads kReadAhead{.readAhead = true, .counting = {}};
inline constexpr ScanThreads kAnsweredAhead{
    .readAhead = true,
    .answerers = 3,
    .answerersFrom = 0,
    .blocksAhead = {.blocks = 2, .from = 0},
    .counting = {.threads = 3, .from = 0, .rangeBlocks = 1}};

// How the run's tests thread their runs: with answerers, whatever the cores, unless
// QUARNEL_TEST_READING asks for "run-thread" or "read-ahead" (the further runs of those tests,
// tests/CMakeLists.txt: engine_run_tests).
inline ScanThreads readingUnderTest() {
    const char* setting = std::getenv("QUARNEL_TEST_READING");
    const std::string_view way = setting != nullptr ? setting : "";
    if (way == "run-thread") return kOnRunThread;
    if (way == "read-ahead") return kReadAhead;
    return kAnsweredAhead;
}

}  // namespace quarnel::testing
