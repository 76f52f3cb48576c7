// The per-line scan against the plain reference: both scan the same lines into their own
// results texts, and any difference in the texts, the counts, the hook calls or the stop answers
// aborts. The indexed duplicate test is also checked against a plain search on pieces around
// the first "@" characters of the lines and of the results text, where its window keys matter.
//
// Input: byte 0 is the setup, the rest are lines parted by '\n' ('\r' stays in the line).
//   bits 0-1  separator: ",", "\r\n", "" or "_"; the last two make runs with several "@" in the
//             results text, which the index leaves to its fall-back search
//   bit  2    the first line is the results text on entry instead of a line to scan
//   bits 3-5  stop period p: 0 never stops, otherwise every (p+1)-th stop test answers true
//   bits 6-7  phase of that period

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/address_chars.h"
#include "scan/index/results_text.h"
#include "scan/recognise/line_scan.h"
#include "tests/support/scan_against_reference.h"

namespace {

constexpr std::array<std::string_view, 4> kSeparators = {",", "\r\n", "", "_"};

// Left and right extents of the pieces taken around an "@". The index files windows and tags
// of various widths on either side of the "@"; pieces shorter, as long and longer than any
// of them are asked.
constexpr std::array<std::pair<std::size_t, std::size_t>, 16> kPieceShapes = {{{0, 4},
                                                                               {1, 4},
                                                                               {2, 2},
                                                                               {3, 5},
                                                                               {4, 4},
                                                                               {6, 0},
                                                                               {7, 4},
                                                                               {8, 6},
                                                                               {9, 3},
                                                                               {12, 9},
                                                                               {13, 7},
                                                                               {16, 4},
                                                                               {17, 8},
                                                                               {20, 5},
                                                                               {21, 9},
                                                                               {40, 24}}};
// The "@" characters whose pieces are asked: those of the lines, after each line is scanned,
// and those of the results text at the end. Bounded, so that an input's cost follows its
// length no faster than the scan's own.
constexpr std::size_t kMaxAtsInLines = 4;
constexpr std::size_t kMaxAtsInResults = 4;

[[noreturn]] void fail(const char* what, std::string_view line, std::string_view fast,
                       std::string_view plain) {
    std::fprintf(stderr, "MISMATCH in %s\n  line:  [%.*s]\n  fast:  [%.*s]\n  plain: [%.*s]\n",
                 what, static_cast<int>(line.size()), line.data(), static_cast<int>(fast.size()),
                 fast.data(), static_cast<int>(plain.size()), plain.data());
    std::abort();
}

void checkContains(quarnel::ResultsText& found, std::string_view piece) {
    const bool plain = found.text().find(piece) != std::string::npos;
    if (found.contains(piece) != plain) {
        fail("contains", piece, found.contains(piece) ? "found" : "not found", found.text());
    }
}

// Asks the piece and two changed copies (first and last character), so that pieces sharing a
// window with an address but differing in the part compared beyond it are asked too.
void checkPieceAndNeighbours(quarnel::ResultsText& found, std::string_view piece) {
    if (piece.empty()) return;
    checkContains(found, piece);
    static std::string changed;  // kept, so asking makes no allocation of its own
    changed.assign(piece);
    changed.front() ^= 0x20;  // flips the case of a letter
    checkContains(found, changed);
    changed.front() ^= 0x20;
    changed.back() ^= 0x20;
    checkContains(found, changed);
}

// Pieces of source around its "@" characters, at most ats of them (counted down): the whole
// run of address characters and that run less one character at either end (the
// whole-address case), each with its changed copies; one shape taken from the characters
// beside the "@" so the fuzzer can steer it, with its changed copies; three of the fixed
// shapes, cut at the run's ends, chosen by the characters two away from the "@" (so every
// shape is asked across inputs, and the fuzzer can steer these too); and one piece reaching
// past the run, which holds a character no address holds and is answered by a plain search
// of the text. A piece already asked for this "@" is not asked again.
void checkPiecesAround(quarnel::ResultsText& found, std::string_view source, std::size_t& ats) {
    std::vector<std::pair<std::size_t, std::size_t>> asked;
    for (std::size_t at = source.find('@'); at != std::string_view::npos && ats > 0;
         at = source.find('@', at + 1), --ats) {
        std::size_t runBegin = at;
        while (runBegin > 0 && quarnel::isAddressChar(source[runBegin - 1])) --runBegin;
        std::size_t runEnd = at + 1;
        while (runEnd < source.size() && quarnel::isAddressChar(source[runEnd])) ++runEnd;
        asked.clear();
        auto ask = [&](std::size_t begin, std::size_t end, bool neighbours) {
            const std::pair<std::size_t, std::size_t> range{begin, end};
            if (std::find(asked.begin(), asked.end(), range) != asked.end()) return;
            asked.push_back(range);
            const std::string_view piece = source.substr(begin, end - begin);
            if (neighbours) {
                checkPieceAndNeighbours(found, piece);
            } else {
                checkContains(found, piece);
            }
        };
        auto around = [&](std::size_t left, std::size_t right, bool neighbours) {
            ask(at - std::min(left, at - runBegin), std::min(runEnd, at + 1 + right), neighbours);
        };
        ask(runBegin, runEnd, true);
        ask(runBegin + 1, runEnd, true);
        ask(runBegin, runEnd - 1, true);
        const auto before = static_cast<unsigned char>(at > 0 ? source[at - 1] : 0);
        const auto after = static_cast<unsigned char>(at + 1 < source.size() ? source[at + 1] : 0);
        around(after % 32, before % 16, true);
        const auto twoBefore = static_cast<unsigned char>(at > 1 ? source[at - 2] : 0);
        const auto twoAfter =
            static_cast<unsigned char>(at + 2 < source.size() ? source[at + 2] : 0);
        const std::size_t pick = (twoBefore + 7u * twoAfter + 3u * ats) % kPieceShapes.size();
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& [left, right] = kPieceShapes[(pick + 5 * k) % kPieceShapes.size()];
            around(left, right, false);
        }
        const std::size_t wide = std::min<std::size_t>(at, 40);
        checkContains(found, source.substr(at - wide, wide + 25));
    }
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t setup = data[0];
    const std::string_view sepView = kSeparators[setup & 3];
    const std::string sep(sepView);
    const bool firstLineIsResults = (setup & 4) != 0;
    const unsigned period = (setup >> 3) & 7;
    const unsigned phase = setup >> 6;

    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string_view> lines = splitLines(input);

    // One results text serves every input, emptied after each as the program empties it
    // between runs: a new one reserves and gives back its address range, which cost more than
    // most scans. Emptied at the end, so that an input frees what it allocated and the leak
    // check has nothing to look into.
    static quarnel::ResultsText fastFound;
    quarnel::testing::ScanAgainstReference scans(fastFound, sep);
    if (firstLineIsResults) {
        scans.startFrom(lines.front());
        lines.erase(lines.begin());
    }

    // A line makes at most one stop test per "@" plus one, so this script covers the input.
    std::vector<bool> stops;
    const std::size_t stopTests = input.size() + lines.size() + 1;
    for (std::size_t k = 0; k < stopTests; ++k) {
        stops.push_back(period != 0 && (k + phase) % (period + 1) == period);
    }
    scans.answerStops(std::move(stops));

    std::size_t atsInLines = kMaxAtsInLines;
    for (std::string_view line : lines) {
        const bool fastStopped =
            quarnel::scanLine(line, sep, fastFound, scans.fastCtr, scans.fastHooks);
        if (const auto mismatch = scans.compareLine(line, fastStopped)) {
            fail(mismatch->what, line, mismatch->fast, mismatch->plain);
        }
        checkPiecesAround(fastFound, line, atsInLines);
    }
    std::size_t atsInResults = kMaxAtsInResults;
    checkPiecesAround(fastFound, fastFound.text(), atsInResults);
    checkContains(fastFound, input.substr(0, input.size() / 2));
    fastFound.clear();
    return 0;
}
