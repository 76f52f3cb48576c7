// The line reader over arbitrary bytes against a plain split: LF, CR LF and a lone CR end a
// line, a last line without a terminator counts, an empty input has no line. Four readers go
// over the same bytes: one reads every line, one counts them (the counting pass), one mixes
// reads, skips and a count of the rest, and one hands every line over in pieces cut at block
// borders to the per-line scan, whose hook calls and results must be those of the plain
// reference scanning the whole lines.
//
// Input: byte 0 the block size (bits 0-5: 1 to 64; bit 7: a block larger than all the bytes,
// as the default block is for any file this short, without allocating the default's megabyte
// for each input; bit 6: every seventh stop test of the scan answers true), byte 1 the most
// the source hands out per read (bit 7 set: bits 0-6 plus one; clear: all that is asked),
// byte 2 the pattern of skips (1) and reads (0) of the mixed reader, which counts the rest
// once the pattern's bit 7 comes up, the rest the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/index/results_text.h"
#include "scan/read/byte_source.h"
#include "scan/read/line_reader.h"
#include "scan/recognise/line_scan.h"
#include "tests/support/memory_source.h"
#include "tests/support/scan_against_reference.h"
#include "tests/support/whole_lines.h"

namespace {

using quarnel::testing::readLine;
using quarnel::testing::skipLine;

std::vector<std::string> referenceLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // bytes read since the last terminator, even if none are in line
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
            open = false;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

[[noreturn]] void fail(const char* what, std::size_t lineIndex, std::string_view got,
                       std::string_view expected) {
    std::fprintf(stderr, "MISMATCH in %s at line %zu\n  got:      [%.*s]\n  expected: [%.*s]\n",
                 what, lineIndex + 1, static_cast<int>(got.size()), got.data(),
                 static_cast<int>(expected.size()), expected.data());
    std::abort();
}

void checkReading(quarnel::LineReader reader, const std::vector<std::string>& expected) {
    std::size_t n = 0;
    for (; !reader.atEnd(); ++n) {
        if (n == expected.size()) fail("reading: a line too many", n, readLine(reader), "");
        const std::string line = readLine(reader);
        if (line != expected[n]) fail("reading", n, line, expected[n]);
    }
    if (n != expected.size()) fail("reading: lines missing", n, "", expected[n]);
}

void checkCounting(quarnel::LineReader counter, const std::vector<std::string>& expected) {
    const std::uint64_t counted = counter.countLines();
    if (counted != expected.size()) {
        fail("counting", counted, std::to_string(counted), std::to_string(expected.size()));
    }
}

// Reads and skips lines by the pattern, and counts the rest where the pattern's bit 7 comes up.
void checkMixing(quarnel::LineReader mixed, const std::vector<std::string>& expected,
                 std::uint8_t skipPattern) {
    std::size_t n = 0;
    for (; !mixed.atEnd(); ++n) {
        if (n == expected.size()) fail("mixing: a line too many", n, "", "");
        const bool skip = ((skipPattern >> (n % 8)) & 1) != 0;
        if (n % 8 == 7 && skip) {
            const std::uint64_t rest = mixed.countLines();
            if (rest != expected.size() - n) {
                fail("mixing: counting the rest", n, std::to_string(rest),
                     std::to_string(expected.size() - n));
            }
            return;
        }
        if (skip) {
            skipLine(mixed);
        } else {
            const std::string line = readLine(mixed);
            if (line != expected[n]) fail("mixing", n, line, expected[n]);
        }
    }
    if (n != expected.size()) fail("mixing: lines missing", n, "", expected[n]);
}

// Scans every line as the reader hands it over, in pieces, and compares each line's outcome
// with the reference scanning the whole line.
void checkScanInPieces(quarnel::LineReader reader, const std::vector<std::string>& expected,
                       std::size_t blockSize, bool stops) {
    // One results text serves every input, emptied after each as the program empties it
    // between runs: a new one reserves and gives back its address range, which cost more than
    // most inputs. Emptied at the end, so that an input frees what it allocated and the leak
    // check has nothing to look into.
    static quarnel::ResultsText found;
    quarnel::testing::ScanAgainstReference scans(found, ",");
    std::vector<bool> stopAnswers;
    for (std::size_t k = 0; k < 8 * (expected.size() + 1); ++k) {
        stopAnswers.push_back(stops && k % 7 == 6);
    }
    scans.answerStops(std::move(stopAnswers));
    for (std::size_t n = 0; !reader.atEnd(); ++n) {
        if (n == expected.size()) fail("scanning: a line too many", n, "", "");
        quarnel::LineScan scan(",", found, scans.fastCtr, scans.fastHooks);
        std::string line;
        bool stopped = false;
        for (bool ends = false; !ends;) {
            const quarnel::LineReader::Piece piece = reader.readPiece();
            if (piece.text.size() > blockSize) fail("scanning: a piece over a block", n, "", "");
            line += piece.text;
            ends = piece.endsLine;
            if (!stopped) stopped = ends ? scan.finish(piece.text) : scan.add(piece.text);
        }
        if (line != expected[n]) fail("scanning: pieces", n, line, expected[n]);
        if (const auto mismatch = scans.compareLine(line, stopped)) {
            fail(("scanning: " + std::string(mismatch->what)).c_str(), n, mismatch->fast,
                 mismatch->plain);
        }
    }
    found.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t blockSize =
        (data[0] & 0x80) != 0 ? size + (data[0] & 0x3F) : (data[0] & 0x3F) + 1u;
    const std::size_t maxRead = (data[1] & 0x80) != 0 ? (data[1] & 0x7F) + 1u : SIZE_MAX;
    const std::uint8_t skipPattern = data[2];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::vector<std::string> expected = referenceLines(bytes);

    // One reader at a time, so they all read through the same block.
    auto makeReader = [&] {
        return quarnel::LineReader(
            std::make_unique<quarnel::testing::MemorySource>(std::string(bytes), maxRead),
            blockSize);
    };
    checkReading(makeReader(), expected);
    checkCounting(makeReader(), expected);
    checkMixing(makeReader(), expected, skipPattern);
    checkScanInPieces(makeReader(), expected, blockSize, (data[0] & 0x40) != 0);
    return 0;
}
