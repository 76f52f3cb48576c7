// The scan's blocks read ahead on a thread of their own against the same reader reading them in
// order: the same pieces and skips, the same blocks told among them, the same failure after the
// same blocks, whatever size the source told and however the file changes while read; and
// through the run, the same window calls, stopped, restarted or failing, with no read of a
// closed file.
#include "scan/read/blocks_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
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

using quarnel::Failure;
using quarnel::LineReader;
using quarnel::ReadingAhead;
using quarnel::ScanFailure;
using quarnel::ScanThreads;
using quarnel::testing::OffsetMemoryFile;
using quarnel::testing::offsetMemoryFile;
using quarnel::testing::OffsetMemorySource;

struct Input {
    std::string name;
    std::string bytes;
    std::set<std::uint64_t> failAt;
    std::optional<std::uint64_t> toldSize;
    // The file cut short or grown to changedSize once this many reads have read.
    std::optional<std::size_t> changeAfterReads;
    std::size_t changedSize = 0;

    std::shared_ptr<OffsetMemoryFile> file() const {
        auto file = offsetMemoryFile(bytes, failAt, toldSize);
        file->changeAfterReads = changeAfterReads;
        file->changedSize = changedSize;
        return file;
    }
};

Input input(std::string name, std::string bytes) {
    Input made;
    made.name = std::move(name);
    made.bytes = std::move(bytes);
    return made;
}

// The steps the reader thread makes of a reader: whole lines without "@" stepped over, the
// others read in pieces; with each block told to the source where it was told.
struct Steps {
    std::vector<std::string> log;
    std::optional<Failure> failure;
    bool aheadTaken = false;

    bool operator==(const Steps& other) const {
        return log == other.log && failure == other.failure;
    }
};

void PrintTo(const Steps& steps, std::ostream* os) {
    for (const std::string& step : steps.log) *os << step << " | ";
    *os << "failure " << (steps.failure ? static_cast<int>(*steps.failure) : 0);
}

// endAheadAfter: the reading ahead ended after this many steps.
Steps stepsOf(const Input& input, std::size_t blockSize, const ReadingAhead& ahead,
              std::size_t endAheadAfter = SIZE_MAX) {
    Steps steps;
    const auto file = input.file();
    LineReader reader(std::make_unique<OffsetMemorySource>(file), blockSize);
    steps.aheadTaken = reader.readAhead(ahead);
    std::uint64_t told = 0;
    const auto noteBlocks = [&] {
        for (; told < file->blocks; ++told) steps.log.emplace_back("block");
    };
    try {
        while (!reader.atEnd()) {
            if (steps.log.size() >= endAheadAfter) reader.endReadAhead();
            noteBlocks();
            const LineReader::Skipped skipped = reader.skipLinesWithout('@');
            noteBlocks();
            if (skipped.lines > 0) {
                steps.log.push_back("skip " + std::to_string(skipped.lines) + "/" +
                                    std::to_string(skipped.bytes));
                continue;
            }
            const LineReader::Piece piece = reader.readPiece();
            noteBlocks();
            steps.log.push_back(std::string(piece.text) + (piece.endsLine ? "$" : "+"));
        }
    } catch (const ScanFailure& failure) {
        steps.failure = failure.failure();
    }
    noteBlocks();
    return steps;
}

// Every block size and number of blocks ahead against the reader reading in order.
void expectReadAheadStepsAsInOrder(const Input& input) {
    for (const std::size_t blockSize : {1, 2, 3, 5, 8}) {
        const Steps inOrder = stepsOf(input, blockSize, {});
        for (const std::size_t blocks : {1, 2, 4}) {
            const Steps ahead = stepsOf(input, blockSize, {.blocks = blocks, .from = 0});
            ASSERT_EQ(ahead, inOrder)
                << input.name << ": block " << blockSize << ", " << blocks << " ahead";
            const bool anySize = input.toldSize.value_or(input.bytes.size()) > 0;
            EXPECT_EQ(ahead.aheadTaken, anySize) << input.name;
        }
    }
}

const std::string kLines = "ab@c\r\nplain\rx\n\nmore@words here\r\nend";  // 36 bytes

TEST(BlocksAhead, ReadsTheLinesAndTellsTheBlocksAsInOrder) {
    for (const Input& bytes :
         {input("empty", ""), input("one byte", "@"), input("lines", kLines),
          input("CR last in a block", "a\rb\r\nc\r\r\n\n@\r"),
          input("a whole number of blocks", std::string(40, 'q') + "@\n" + kLines)}) {
        expectReadAheadStepsAsInOrder(bytes);
    }
}

// Read ahead only within the size told; past it, and past a short block, in order.
TEST(BlocksAhead, ReadsWhatTheSourceHoldsWhateverSizeItTold) {
    for (const std::uint64_t size : {0, 1, 7, 20, 35, 36, 37, 80}) {
        Input told = input("told " + std::to_string(size), kLines);
        told.toldSize = size;
        expectReadAheadStepsAsInOrder(told);
    }
}

TEST(BlocksAhead, FailsAfterTheSameBlocksAsInOrder) {
    const std::vector<std::pair<std::string, std::set<std::uint64_t>>> cases = {
        {"first byte", {0}}, {"middle", {17}}, {"last byte", {35}}, {"several", {9, 10, 30}}};
    for (const auto& [name, failAt] : cases) {
        Input failing = input(name, kLines);
        failing.failAt = failAt;
        expectReadAheadStepsAsInOrder(failing);
        // Past a size told short, where the reader reads in order.
        failing.name += ", told short";
        failing.toldSize = 12;
        expectReadAheadStepsAsInOrder(failing);
    }
}

// Reads at offsets come in the file's order both ways, so the file changed after the n-th read
// gives each block the same bytes.
TEST(BlocksAhead, ReadsAFileChangedWhileReadAsInOrder) {
    for (const std::size_t after : {1, 2, 3, 6, 12}) {
        for (const std::size_t size : {0, 4, 10, 36, 60}) {
            Input changed = input(
                "after " + std::to_string(after) + " reads to " + std::to_string(size), kLines);
            changed.changeAfterReads = after;
            changed.changedSize = size;
            expectReadAheadStepsAsInOrder(changed);
        }
    }
}

// The reader thread ends the reading ahead as it ends; a reader read on after that reads as
// in order all the same.
TEST(BlocksAhead, ReadsOnInOrderOnceTheReadingAheadEnds) {
    const Input lines = input("lines", kLines + kLines);
    for (const std::size_t blockSize : {1, 3, 8}) {
        const Steps inOrder = stepsOf(lines, blockSize, {});
        for (const std::size_t after : {0, 1, 4, 10, 30}) {
            EXPECT_EQ(stepsOf(lines, blockSize, {.blocks = 2, .from = 0}, after), inOrder)
                << "block " << blockSize << ", ended after " << after << " steps";
        }
    }
}

// Through the run, blocks of 1 MiB read ahead or in order: the same window calls, whether the
// run ends, fails, stops or starts anew inside its turns; and no read after a file is closed.
TEST(BlocksAhead, TheRunShowsTheSameCallsAsReadingInOrder) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    std::string bytes;
    while (bytes.size() < 6 * kMiB) bytes += "mail to ab@cd.ef\r\n" + std::string(100, 'x') + "\r";
    struct RunCase {
        std::string name;
        std::set<std::uint64_t> failAt;
        std::optional<std::uint64_t> toldSize;
        std::uint64_t stopAtOffer;
        std::uint64_t restartAtOffer;
    };
    // name, failures, size told, the offer of a stop, of a new start
    const std::vector<RunCase> cases = {
        {"whole file", {}, {}, 0, 0},
        {"failing at 2.5 MiB", {2 * kMiB + kMiB / 2}, {}, 0, 0},
        {"grown since its size was told", {}, 3 * kMiB + 5, 0, 0},
        {"shrunk since its size was told", {}, 9 * kMiB, 0, 0},
        {"stopped in the second block", {}, {}, 14000, 0},
        {"started anew in the first block", {}, {}, 0, 3000},
        {"started anew in the fourth block", {}, {}, 0, 30000},
    };
    const auto callsOf = [&bytes](const ReadingAhead& ahead, const RunCase& c) {
        RecordingSurface surface;
        quarnel::testing::SettableFileSlots slots;
        std::vector<std::shared_ptr<OffsetMemoryFile>> files;
        slots.setOpener([&](const std::string&) {
            files.push_back(offsetMemoryFile(bytes, c.failAt, c.toldSize));
            return std::make_unique<OffsetMemorySource>(files.back());
        });
        quarnel::Scanner scanner(
            surface, slots, ScanThreads{.readAhead = true, .blocksAhead = ahead, .counting = {}});
        if (c.stopAtOffer > 0) surface.onOffer(c.stopAtOffer, [&] { scanner.startStop(); });
        if (c.restartAtOffer > 0) {
            surface.onOffer(c.restartAtOffer, [&] {
                scanner.startStop();
                scanner.startStop();
            });
        }
        surface.source = "pages.txt";
        scanner.startStop();
        for (const auto& file : files) EXPECT_EQ(file->readsAfterClose, 0) << c.name;
        return surface.calls;
    };
    for (const RunCase& c : cases) {
        const auto inOrder = callsOf({}, c);
        for (const std::size_t blocks : {1, 4}) {
            EXPECT_EQ(callsOf({.blocks = blocks, .from = 0}, c), inOrder)
                << c.name << ", " << blocks << " ahead";
        }
    }
}

}  // namespace
