// The reader thread, and the reader thread with answerers of the repeat test, against the run's
// thread reading for itself: on many random files, read in random short reads, stopped,
// restarted or failing at a random point, every way makes the same window calls in the same
// order and leaves the same results.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scan/run/scan_threads.h"
#include "tests/support/reading_under_test.h"
#include "tests/support/reading_ways.h"

namespace {

using quarnel::ScanThreads;
using quarnel::testing::ReadingCase;
using quarnel::testing::ReadingOutcome;
using quarnel::testing::runReading;

// Lines of pieces that make candidates, repeats, rejections and runs across reads, ended by
// every kind of line break, and now and then a run of address characters longer than a read.
std::string randomFile(std::mt19937_64& rng) {
    static const std::string kPieces[] = {
        "a", "B",  "1",  "@",        "@",     ".",       "-",        "_",   " ",
        ",", "\t", "<>", "\xC3\xA9", "ab.cd", "@ex.com", "@ex.comm", "x@y", "plain"};
    static const std::string kBreaks[] = {"\n", "\r\n", "\r"};
    std::uniform_int_distribution<int> lines(0, 30);
    std::uniform_int_distribution<int> length(0, 16);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<std::size_t> lineBreak(0, std::size(kBreaks) - 1);
    std::bernoulli_distribution longRun(0.05);
    std::string file;
    for (int n = lines(rng); n > 0; --n) {
        for (int k = length(rng); k > 0; --k) file += kPieces[piece(rng)];
        if (longRun(rng)) file += std::string(3000, 'r') + "@" + std::string(3000, 's');
        file += kBreaks[lineBreak(rng)];
    }
    if (longRun(rng)) file += "last@line.without.break";
    return file;
}

TEST(ReadAheadTest, MakesTheCallsOfTheRunsThreadReadingItself) {
    std::mt19937_64 rng(28);
    std::uniform_int_distribution<std::size_t> maxRead(1, 64);
    std::uniform_int_distribution<int> event(0, 5);
    std::uniform_int_distribution<std::uint64_t> at(1, 120);
    for (int i = 0; i < 300; ++i) {
        const ReadingCase c{randomFile(rng), randomFile(rng), i % 4 == 0 ? SIZE_MAX : maxRead(rng),
                            static_cast<ReadingCase::Event>(event(rng)), at(rng)};
        const std::string reads = c.maxRead == SIZE_MAX ? "whole" : std::to_string(c.maxRead);
        SCOPED_TRACE("case " + std::to_string(i) + ": reads of " + reads + ", event " +
                     std::to_string(static_cast<int>(c.event)) + " at " + std::to_string(c.at));
        const ReadingOutcome itself = runReading(quarnel::testing::kOnRunThread, c);
        for (const ScanThreads threads :
             {quarnel::testing::kReadAhead, quarnel::testing::kAnsweredAhead,
              // One shard; and files answered one way or the other by their size.
              ScanThreads{.readAhead = true, .answerers = 1, .answerersFrom = 0, .counting = {}},
              ScanThreads{
                  .readAhead = true, .answerers = 2, .answerersFrom = 150, .counting = {}}}) {
            SCOPED_TRACE("answerers: " + std::to_string(threads.answerers) + " from " +
                         std::to_string(threads.answerersFrom) + " bytes");
            const ReadingOutcome ahead = runReading(threads, c);
            ASSERT_EQ(ahead.calls, itself.calls) << "first file:\n" << c.first;
            ASSERT_EQ(ahead.results, itself.results);
        }
    }
}

}  // namespace

namespace {

// An address longer than the records' slabs comes to the run's thread in parts, and to the
// answerers whole: the shard that holds it finds a later piece of it, and every way of reading
// gives the same calls and results.
TEST(ReadAheadTest, AnAddressLongerThanASlabIsHeldWholeByItsShard) {
    const std::string local(std::size_t{3} << 17, 'x');  // 384 KiB: several slabs
    ReadingCase c;
    c.first = "a " + local + "@d.com b\nxx@d.com " + local + "@d.co\n";
    c.second = "y" + local + "@d.com\n";
    const ReadingOutcome itself = runReading(quarnel::testing::kOnRunThread, c);
    EXPECT_EQ(itself.results, local + "@d.com,y" + local + "@d.com");
    for (const ScanThreads threads :
         {quarnel::testing::kReadAhead, quarnel::testing::kAnsweredAhead,
          ScanThreads{.readAhead = true, .answerers = 1, .answerersFrom = 0, .counting = {}}}) {
        const ReadingOutcome ahead = runReading(threads, c);
        EXPECT_EQ(ahead.calls, itself.calls);
        EXPECT_EQ(ahead.results, itself.results);
    }
}

}  // namespace
