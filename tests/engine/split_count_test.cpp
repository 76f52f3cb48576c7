// The counting pass split among threads against the same pass reading in order: the same
// count, the same blocks told in the same order, the same failure after them.
#include "scan/read/split_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scan/read/line_reader.h"
#include "scan/read/scan_failure.h"
#include "scan/run/scanner.h"
#include "tests/support/file_slots_under_test.h"
#include "tests/support/offset_memory_source.h"
#include "tests/support/recording_surface.h"

namespace {

using quarnel::CountSplit;
using quarnel::Failure;
using quarnel::LineReader;
using quarnel::ScanFailure;
using quarnel::testing::offsetMemoryFile;
using quarnel::testing::OffsetMemorySource;

// What a counting pass ends with: the count, or the failure; and the blocks told before.
struct Outcome {
    std::optional<std::uint64_t> lines;
    std::optional<Failure> failure;
    std::uint64_t blocks = 0;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << "lines " << (outcome.lines ? std::to_string(*outcome.lines) : "-") << ", failure "
        << (outcome.failure ? std::to_string(static_cast<int>(*outcome.failure)) : "-")
        << ", blocks " << outcome.blocks;
}

struct Input {
    explicit Input(std::string bytes, std::set<std::uint64_t> failAt = {},
                   std::optional<std::uint64_t> toldSize = std::nullopt)
        : bytes(std::move(bytes)), failAt(std::move(failAt)), toldSize(toldSize) {}

    std::string bytes;
    std::set<std::uint64_t> failAt;
    std::optional<std::uint64_t> toldSize;
};

Outcome count(const Input& input, std::size_t blockSize, const CountSplit& split) {
    Outcome outcome;
    const auto file = offsetMemoryFile(input.bytes, input.failAt, input.toldSize);
    LineReader reader(std::make_unique<OffsetMemorySource>(file), blockSize);
    try {
        outcome.lines = reader.countLines(split);
    } catch (const ScanFailure& failure) {
        outcome.failure = failure.failure();
    }
    outcome.blocks = file->blocks;
    return outcome;
}

// Every split of small blocks into ranges of one to three blocks, on one to four threads.
void expectEverySplitCountsAsInOrder(const Input& input, const std::string& name) {
    for (const std::size_t blockSize : {1, 2, 3, 5}) {
        const Outcome inOrder = count(input, blockSize, {});
        for (const std::size_t rangeBlocks : {1, 2, 3}) {
            for (const std::size_t threads : {2, 4}) {
                const CountSplit split{.threads = threads, .from = 0, .rangeBlocks = rangeBlocks};
                ASSERT_EQ(count(input, blockSize, split), inOrder)
                    << name << ": block " << blockSize << ", range of " << rangeBlocks
                    << " blocks, " << threads << " threads";
            }
        }
    }
}

TEST(SplitCount, CountsEveryTerminatorAcrossRangeBordersAsInOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"one CR", "\r"},
        {"one LF", "\n"},
        {"CR LF", "\r\n"},
        {"no terminator", "abcdefg"},
        {"CR LF at every offset", "a\r\nbc\r\ndef\r\nghij\r\nklmno\r\n"},
        {"runs of CR and LF", "\r\r\n\n\r\r\r\n\n\n\r\n\r"},
        {"LF CR is two", "a\n\rb\n\r\n\rc"},
        {"ends in CR", "abc\r\ndef\r"},
        {"ends without terminator", "abc\rdef\nghi"},
    };
    for (const auto& [name, bytes] : cases) expectEverySplitCountsAsInOrder(Input(bytes), name);
}

TEST(SplitCount, CountsRandomTerminatorsAsInOrder) {
    std::mt19937 random(7);
    const std::string alphabet = "a\r\n";
    for (int round = 0; round < 60; ++round) {
        std::string bytes(random() % 40, 'a');
        for (char& byte : bytes) byte = alphabet[random() % alphabet.size()];
        expectEverySplitCountsAsInOrder(Input(bytes), "random " + std::to_string(round));
    }
}

TEST(SplitCount, CountsWhatTheSourceHoldsWhateverSizeItToldFirst) {
    const std::string bytes = "ab\r\ncd\ref\n\rgh\r\n\r\nij";
    for (const std::uint64_t told : {0, 3, 4, 11, 20, 40}) {
        expectEverySplitCountsAsInOrder(Input(bytes, {}, told), "told " + std::to_string(told));
    }
}

TEST(SplitCount, FailsAsInOrderAfterTheSameBlocks) {
    std::string bytes;
    for (int i = 0; i < 20; ++i) bytes += "line\r\n";  // 120 bytes
    const std::vector<std::pair<std::string, std::set<std::uint64_t>>> cases = {
        {"first byte", {0}},
        {"inside the first range", {4}},
        {"in the middle of a later range", {61}},
        {"last byte", {119}},
        {"several, the first counts", {37, 38, 90, 100}},
        {"late and early", {7, 118}},
    };
    for (const auto& [name, failAt] : cases) {
        expectEverySplitCountsAsInOrder(Input(bytes, failAt), name);
        // Past a size told short, where the calling thread reads in order.
        expectEverySplitCountsAsInOrder(Input(bytes, failAt, 50), name + ", size told short");
    }
}

TEST(SplitCount, FailsInTheMiddleOfARangeAmongManyThreads) {
    // Blocks of 4 KiB in ranges of 4: the threads are counting other ranges when one fails.
    const std::string bytes(std::size_t{4} << 20, '\n');
    for (const std::uint64_t failAt : {std::uint64_t{3} << 20, (std::uint64_t{1} << 20) + 10000}) {
        const Input input(bytes, {failAt});
        const Outcome inOrder = count(input, 4096, {});
        for (int round = 0; round < 5; ++round) {
            EXPECT_EQ(count(input, 4096, {.threads = 8, .from = 0, .rangeBlocks = 4}), inOrder)
                << failAt;
        }
    }
}

// Through the run: the window sees the same calls, its turns at the counted blocks among them,
// whether the pass reads in order or split; with a failure in the middle of a range too.
TEST(SplitCount, TheRunShowsTheSameCallsAsReadingInOrder) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    std::string bytes;
    while (bytes.size() < 5 * kMiB) bytes += "mail to ab@cd.ef\r\n" + std::string(100, 'x') + "\r";
    const auto callsOf = [&bytes](const CountSplit& counting, std::set<std::uint64_t> failAt) {
        RecordingSurface surface;
        quarnel::testing::SettableFileSlots slots;
        slots.setOpener([&](const std::string&) {
            return std::make_unique<OffsetMemorySource>(offsetMemoryFile(bytes, failAt));
        });
        quarnel::Scanner scanner(surface, slots, {.readAhead = true, .counting = counting});
        surface.source = "pages.txt";
        scanner.startStop();
        return surface.calls;
    };
    for (const auto& failAt : {std::set<std::uint64_t>{}, {2 * kMiB + kMiB / 2}}) {
        const auto inOrder = callsOf({}, failAt);
        const auto split = callsOf({.threads = 3, .from = 0, .rangeBlocks = 2}, failAt);
        EXPECT_EQ(split, inOrder) << (failAt.empty() ? "whole file" : "failing at 2.5 MiB");
    }
}

}  // namespace
