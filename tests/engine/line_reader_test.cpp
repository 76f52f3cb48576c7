/*
 * Checks that a line reader splits its source into the same lines at LF, CR LF and lone CR,
 * whatever the block size and however short the source's reads. One table pairs each input with
 * its expected lines, and a parameterised fixture crosses that table with the block sizes. The
 * fixture's tests then read whole lines, read pieces, count and skip, all held against the same
 * expected lines. Reading, counting and skipping use up the reader, so each pass starts with a new
 * one. Two tests outside the fixture use inputs of their own, one laid out by hand and one
 * generated.
 */
#include "scan/read/line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/support/memory_source.h"
#include "tests/support/whole_lines.h"

namespace {

using quarnel::LineReader;
using quarnel::testing::MemorySource;
using quarnel::testing::readLine;
using quarnel::testing::skipLine;

struct SplitCase {
    std::string name;
    std::string input;
    // Terminators are left out, and a final one adds no empty line: "ab\ncd\n" is two lines, while
    // "\r" alone is one empty line.
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase. A failing parameter is then printed by its name.
void PrintTo(const SplitCase& splitCase, std::ostream* os) {
    *os << splitCase.name;
}

const std::vector<SplitCase>& splitCases() {
    using namespace std::string_literals;
    // The s suffix is needed where an input or a line holds a NUL: a string made from a plain
    // literal would end at the first one.
    static const std::vector<SplitCase> cases = {
        {"Empty", "", {}},
        {"Lf", "ab\ncd\n", {"ab", "cd"}},
        {"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"LoneCr", "ab\rcd\r", {"ab", "cd"}},
        {"NoFinalTerminator", "ab\ncd", {"ab", "cd"}},
        {"OnlyTerminators", "\n\r\n\r\r\n\n", {"", "", "", "", ""}},
        {"CrThenCrLf", "a\r\r\nb", {"a", "", "b"}},
        {"LfCrIsTwoTerminators", "a\n\rb", {"a", "", "b"}},
        {"Mixed", "one\r\ntwo\nthree\rfour\r\n\nsix", {"one", "two", "three", "four", "", "six"}},
        {"NulAndNonUtf8PassThrough", "a\0b\n\xff\xfe@\x80\r\n"s, {"a\0b"s, "\xff\xfe@\x80"}},
        {"LongLineAmongShort",
         "x\n" + std::string(40, 'y') + "\r\nz",
         {"x", std::string(40, 'y'), "z"}},
        {"SingleTerminator", "\r", {""}},
        {"AtInSomeLines", "x@y\nab\r\ncd\r@\r\n\nef\rg@", {"x@y", "ab", "cd", "@", "", "ef", "g@"}},
    };
    return cases;
}

// Block sizes 1, 2, 3 and 7 put every CR LF across a block boundary somewhere; the last
// value is the default block.
const std::vector<std::size_t> kBlockSizes = {1, 2, 3, 7, LineReader::kDefaultBlockSize};

class LineSplitting : public ::testing::TestWithParam<std::tuple<SplitCase, std::size_t>> {
protected:
    // Each call gives a new reader at the start of the case's input. maxChunk caps what one read
    // of the source hands over, and the default leaves it uncapped.
    LineReader makeReader(std::size_t maxChunk = SIZE_MAX) const {
        const auto& [splitCase, blockSize] = GetParam();
        return LineReader(std::make_unique<MemorySource>(splitCase.input, maxChunk), blockSize);
    }
    const std::vector<std::string>& expected() const { return std::get<0>(GetParam()).lines; }
};

std::vector<std::string> readAll(LineReader& reader) {
    std::vector<std::string> lines;
    while (!reader.atEnd()) lines.emplace_back(readLine(reader));
    return lines;
}

TEST_P(LineSplitting, ReadsTheExpectedLines) {
    LineReader reader = makeReader();
    EXPECT_EQ(readAll(reader), expected());
    EXPECT_TRUE(reader.atEnd());
}

// With blocks larger than 3, a read brings less than the block asks for, which must not be taken
// for the end of the source.
TEST_P(LineSplitting, ReadsTheSameLinesFromShortReads) {
    LineReader reader = makeReader(3);
    EXPECT_EQ(readAll(reader), expected());
}

// A line longer than a block comes in pieces of at most a block: no line is held whole.
TEST_P(LineSplitting, ReadsEachLineInPiecesOfAtMostABlock) {
    for (const std::size_t maxChunk : {SIZE_MAX, std::size_t{3}}) {
        LineReader reader = makeReader(maxChunk);
        std::vector<std::string> lines;
        while (!reader.atEnd()) {
            std::string line;
            // Pieces are joined until one says it ends the line. The 40 characters of
            // LongLineAmongShort take at least six pieces in blocks of 7.
            for (bool ends = false; !ends;) {
                const LineReader::Piece piece = reader.readPiece();
                EXPECT_LE(piece.text.size(), std::get<1>(GetParam()));
                // Only a line's last piece may be empty (an empty line, or the end of the source).
                if (!piece.endsLine) {
                    // An empty piece that did not end its line would bring this loop no further.
                    EXPECT_FALSE(piece.text.empty());
                }
                line += piece.text;
                ends = piece.endsLine;
            }
            lines.push_back(line);
        }
        EXPECT_EQ(lines, expected()) << "reads of at most " << maxChunk;
    }
}

// The counting pass counts what is left from wherever the reader stands.
TEST_P(LineSplitting, CountsTheLinesLeftAfterAnyNumberRead) {
    // The bound is inclusive, so the last round counts from a reader already at its end and
    // expects 0. In "ab\r\ncd\r\n" with blocks of 3, the first line's LF lies in the second block:
    // after one line read the count must be 1, not 2.
    for (std::size_t read = 0; read <= expected().size(); ++read) {
        LineReader reader = makeReader();
        for (std::size_t k = 0; k < read; ++k) readLine(reader);
        EXPECT_EQ(reader.countLines(), expected().size() - read) << read << " read first";
        EXPECT_TRUE(reader.atEnd());
    }
    LineReader shortReads = makeReader(3);
    EXPECT_EQ(shortReads.countLines(), expected().size()) << "from short reads";
}

TEST_P(LineSplitting, SkipsAsManyLinesAsItReads) {
    LineReader reader = makeReader();
    std::size_t count = 0;
    for (; !reader.atEnd(); ++count) skipLine(reader);
    EXPECT_EQ(count, expected().size());
}

TEST_P(LineSplitting, ReadsTheRightLinesBetweenSkips) {
    for (const std::size_t skipRun : {1, 2}) {
        LineReader reader = makeReader();
        std::vector<std::string> read;
        std::vector<std::string> wanted;
        for (std::size_t i = 0; !reader.atEnd(); ++i) {
            if (i % (skipRun + 1) < skipRun) {
                skipLine(reader);
                continue;
            }
            read.emplace_back(readLine(reader));
            // The guard keeps a reader that yields too many lines from indexing past the table;
            // the extra line then makes the two lists differ.
            if (i < expected().size()) wanted.push_back(expected()[i]);
        }
        EXPECT_EQ(read, wanted) << "skipping " << skipRun << " between reads";
    }
}

// The scan steps over lines without "@" in bulk and reads the others one by one: together
// they must walk the same lines, skipping only lines that have no "@".
TEST_P(LineSplitting, SkipsOnlyLinesWithoutAtAndReadsTheRest) {
    LineReader reader = makeReader();
    std::size_t index = 0;
    while (!reader.atEnd()) {
        const LineReader::Skipped skipped = reader.skipLinesWithout('@');
        for (std::uint64_t k = 0; k < skipped.lines; ++k, ++index) {
            ASSERT_LT(index, expected().size());
            EXPECT_EQ(expected()[index].find('@'), std::string::npos) << "line " << index;
        }
        // After a skip that moved, try skipping again. Only when nothing was skipped and input
        // remains is a line read, so every round makes progress or ends the loop.
        if (skipped.lines > 0 || reader.atEnd()) continue;
        ASSERT_LT(index, expected().size());
        EXPECT_EQ(readLine(reader), expected()[index]) << "line " << index;
        ++index;
    }
    // Catches lines lost at the end, which the checks inside the loop would not see.
    EXPECT_EQ(index, expected().size());
}

INSTANTIATE_TEST_SUITE_P(Inputs, LineSplitting,
                         ::testing::Combine(::testing::ValuesIn(splitCases()),
                                            ::testing::ValuesIn(kBlockSizes)),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so the names in the table must keep to both. An
                             // example is CrLf_Block7.
                             return std::get<0>(info.param).name + "_Block" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(LineReader, ALineAcrossBlocksComesWholeAndTheLineAfterItToo) {
    // The first line spans blocks and is assembled; the second lies inside one block.
    LineReader reader(std::make_unique<MemorySource>("abcdefgh\nij\n"), 4);
    const std::string first = readLine(reader);
    EXPECT_EQ(first, "abcdefgh");
    const std::string second = readLine(reader);
    EXPECT_EQ(second, "ij");
    EXPECT_TRUE(reader.atEnd());
}

TEST(LineReader, CountsManyLinesAcrossBlocksLikeItReadsThem) {
    // Lines of every length from 0 to 299 with terminators cycling through LF, CR LF and CR,
    // read in blocks whose boundaries fall everywhere.
    std::string input;
    std::size_t lines = 0;
    const char* terminators[] = {"\n", "\r\n", "\r"};
    for (std::size_t length = 0; length < 300; ++length, ++lines) {
        // Only the first line is empty, so a lone CR is followed by a letter and never joins a
        // following LF into one terminator.
        input += std::string(length, 'a' + static_cast<char>(length % 26));
        input += terminators[length % 3];
    }
    for (const std::size_t blockSize : {5, 64, 1000}) {
        LineReader counter(std::make_unique<MemorySource>(input), blockSize);
        const std::uint64_t counted = counter.countLines();
        LineReader reader(std::make_unique<MemorySource>(input), blockSize);
        const std::vector<std::string> read = readAll(reader);
        EXPECT_EQ(counted, lines) << "block " << blockSize;
        ASSERT_EQ(read.size(), lines) << "block " << blockSize;
        // Line i was built with length i, so its size alone shows a line split, merged or out of
        // place.
        for (std::size_t i = 0; i < lines; ++i) ASSERT_EQ(read[i].size(), i);
    }
}

}  // namespace
