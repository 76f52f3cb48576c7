// The per-line scan against the plain reference: both scan the same lines into their own
// results texts, and any difference in the texts, the counts, the hook calls or the stop answers
// aborts. The indexed duplicate test is also checked against a plain search on pieces around
// every "@" of the input and of the results text, where its window keys matter.
//
// Input: byte 0 is the setup, the rest are lines parted by '\n' ('\r' stays in the line).
//   bits 0-1  separator: ",", "\r\n", "" or "_"; the last two make runs with several "@" in the
//             results text, which the index leaves to its fall-back search
//   bit  2    the first line is the results text on entry instead of a line to scan
//   bits 3-5  stop period p: 0 never stops, otherwise every (p+1)-th stop test answers true
//   bits 6-7  phase of that period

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
#include "scan/recognise/address_recognition.h"
#include "tests/support/recording_hooks.h"
#include "tests/support/reference_scan.h"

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
constexpr std::size_t kMaxAtsPerText = 24;

[[noreturn]] void fail(const char* what, std::string_view line, std::string_view fast,
                       std::string_view plain) {
    std::fprintf(stderr, "MISMATCH in %s\n  line:  [%.*s]\n  fast:  [%.*s]\n  plain: [%.*s]\n",
                 what, static_cast<int>(line.size()), line.data(), static_cast<int>(fast.size()),
                 fast.data(), static_cast<int>(plain.size()), plain.data());
    std::abort();
}

std::string joinEvents(const std::vector<std::string>& events) {
    std::string joined;
    for (const std::string& e : events) joined += e + "; ";
    return joined;
}

void checkContains(const quarnel::ResultsText& found, std::string_view piece) {
    const bool plain = found.text().find(piece) != std::string::npos;
    if (found.contains(piece) != plain) {
        fail("contains", piece, found.contains(piece) ? "found" : "not found", found.text());
    }
}

// Asks the piece and two changed copies (first and last character), so that pieces sharing a
// window with an address but differing in the part compared beyond it are asked too.
void checkPieceAndNeighbours(const quarnel::ResultsText& found, std::string_view piece) {
    if (piece.empty()) return;
    checkContains(found, piece);
    std::string changed(piece);
    changed.front() ^= 0x20;  // flips the case of a letter
    checkContains(found, changed);
    changed.front() ^= 0x20;
    changed.back() ^= 0x20;
    checkContains(found, changed);
}

// Pieces of source around its "@" characters: the whole run of address characters and that
// run less one character at either end (the whole-address case), the fixed shapes, and one
// shape taken from the characters beside the "@" so the fuzzer can steer it.
void checkPiecesAround(const quarnel::ResultsText& found, std::string_view source) {
    std::size_t ats = 0;
    for (std::size_t at = source.find('@'); at != std::string_view::npos && ats < kMaxAtsPerText;
         at = source.find('@', at + 1), ++ats) {
        auto around = [&](std::size_t left, std::size_t right) {
            const std::size_t begin = at > left ? at - left : 0;
            return source.substr(begin, at - begin + 1 + right);
        };
        std::size_t runBegin = at;
        while (runBegin > 0 && quarnel::isAddressChar(source[runBegin - 1])) --runBegin;
        std::size_t runEnd = at + 1;
        while (runEnd < source.size() && quarnel::isAddressChar(source[runEnd])) ++runEnd;
        const std::string_view run = source.substr(runBegin, runEnd - runBegin);
        checkPieceAndNeighbours(found, run);
        checkPieceAndNeighbours(found, run.substr(1));
        checkPieceAndNeighbours(found, run.substr(0, run.size() - 1));

        for (const auto& [left, right] : kPieceShapes)
            checkPieceAndNeighbours(found, around(left, right));
        const auto before = static_cast<unsigned char>(at > 0 ? source[at - 1] : 0);
        const auto after = static_cast<unsigned char>(at + 1 < source.size() ? source[at + 1] : 0);
        checkPieceAndNeighbours(found, around(after % 32, before % 16));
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

    quarnel::ResultsText fastFound;
    std::string plainFound;
    if (firstLineIsResults) {
        fastFound.assign(lines.front());
        plainFound.assign(lines.front());
        lines.erase(lines.begin());
    }
    std::int64_t fastCtr = 0;
    std::int64_t plainCtr = 0;

    // A line makes at most one stop test per "@" plus one, so this script covers the input.
    RecordingHooks fastHooks;
    const std::size_t stopTests = input.size() + lines.size() + 1;
    for (std::size_t k = 0; k < stopTests; ++k) {
        fastHooks.stopAnswers.push_back(period != 0 && (k + phase) % (period + 1) == period);
    }
    RecordingHooks plainHooks;
    plainHooks.stopAnswers = fastHooks.stopAnswers;
    const reference::Hooks plain{[&] { return plainHooks.chkStop(); },
                                 [&] { plainHooks.pumpEvents(1); },
                                 [&](std::int64_t c) { plainHooks.candDone(c); }};

    for (std::string_view line : lines) {
        const bool fastStopped = quarnel::scanLine(line, sep, fastFound, fastCtr, fastHooks);
        const bool plainStopped =
            reference::scanLine(std::string(line), sep, plainFound, plainCtr, plain);

        if (fastStopped != plainStopped) {
            fail("stopped", line, fastStopped ? "true" : "false", plainStopped ? "true" : "false");
        }
        if (fastFound.text() != plainFound)
            fail("results text", line, fastFound.text(), plainFound);
        if (fastCtr != plainCtr) {
            fail("mailCtr", line, std::to_string(fastCtr), std::to_string(plainCtr));
        }
        if (fastHooks.events != plainHooks.events) {
            fail("hook calls", line, joinEvents(fastHooks.events), joinEvents(plainHooks.events));
        }
        // Compared line by line, so the record need not grow over the whole input.
        fastHooks.events.clear();
        plainHooks.events.clear();

        checkPiecesAround(fastFound, line);
    }
    checkPiecesAround(fastFound, fastFound.text());
    checkContains(fastFound, input.substr(0, input.size() / 2));
    return 0;
}
