// The fast scan against the plain reference, on many random tricky lines: same results text,
// same count, same sequence of hook calls (yields folded into counts on both sides).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "scan/address_recognition.h"
#include "tests/engine/recording_hooks.h"
#include "tests/engine/reference_scan.h"

namespace {

// Few letters so that duplicates, contained addresses and case twins are common; long tails
// so the index's window keys are exercised as well as its fall-back search.
std::string randomLine(std::mt19937_64& rng) {
    static const std::string kPieces[] = {"a",
                                          "b",
                                          "A",
                                          "1",
                                          "@",
                                          "@",
                                          ".",
                                          "-",
                                          "_",
                                          " ",
                                          ",",
                                          ";",
                                          "\t",
                                          "<",
                                          ">",
                                          "\xC3\xA9",
                                          std::string(1, '\0'),
                                          "ab",
                                          "ab.cd",
                                          "@ex.com",
                                          "@ex.co",
                                          ".abcd",
                                          "x@y",
                                          "@ex.comm"};
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::string line;
    for (int n = length(rng); n > 0; --n) line += kPieces[piece(rng)];
    return line;
}

RecordingHooks hooksAnswering(std::mt19937_64& rng, bool mayStop) {
    RecordingHooks hooks;
    if (mayStop) {
        std::bernoulli_distribution stop(0.1);
        for (int i = 0; i < 16; ++i) hooks.stopAnswers.push_back(stop(rng));
    }
    return hooks;
}

TEST(Equivalence, FastScanMatchesTheReferenceOnRandomLines) {
    std::mt19937_64 rng(20261215);
    constexpr int kRuns = 5'000;
    constexpr int kLinesPerRun = 20;
    std::bernoulli_distribution crlf(0.2), mayStop(0.1);
    for (int run = 0; run < kRuns; ++run) {
        const std::string sep = crlf(rng) ? "\r\n" : ",";
        quarnel::ResultsText fastFound;
        std::string plainFound;
        std::int64_t fastCtr = 0, plainCtr = 0;
        for (int i = 0; i < kLinesPerRun; ++i) {
            const std::string line = randomLine(rng);
            const bool stopping = mayStop(rng);
            RecordingHooks fastHooks = hooksAnswering(rng, stopping);
            RecordingHooks plainHooks;
            plainHooks.stopAnswers = fastHooks.stopAnswers;
            const reference::Hooks plain{[&] { return plainHooks.chkStop(); },
                                         [&] { plainHooks.pumpEvents(1); },
                                         [&](std::int64_t c) { plainHooks.candDone(c); }};

            const bool fastStopped = quarnel::scanLine(line, sep, fastFound, fastCtr, fastHooks);
            const bool plainStopped = reference::scanLine(line, sep, plainFound, plainCtr, plain);

            ASSERT_EQ(fastStopped, plainStopped) << "line: " << line;
            ASSERT_EQ(fastFound.text(), plainFound) << "line: " << line;
            ASSERT_EQ(fastCtr, plainCtr) << "line: " << line;
            ASSERT_EQ(fastHooks.events, plainHooks.events) << "line: " << line;
        }
    }
}

// Cuts a line into pieces at random places: empty pieces, single bytes and long stretches, so
// piece borders fall inside runs, next to "@" and at the line's ends.
std::vector<std::string_view> randomPieces(std::string_view line, std::mt19937_64& rng) {
    std::vector<std::string_view> pieces;
    std::uniform_int_distribution<int> shape(0, 9);
    while (!line.empty()) {
        const int s = shape(rng);
        const std::size_t most = s == 0 ? 0 : s < 5 ? 1 : s < 8 ? 4 : line.size();
        const std::size_t size =
            std::uniform_int_distribution<std::size_t>(0, std::min(most, line.size()))(rng);
        pieces.push_back(line.substr(0, size));
        line.remove_prefix(size);
    }
    return pieces;
}

// Lines with long runs of address characters too, so a candidate spans many pieces.
std::string randomLongLine(std::mt19937_64& rng) {
    std::string line;
    std::uniform_int_distribution<int> parts(1, 6);
    std::uniform_int_distribution<int> runLength(0, 300);
    for (int n = parts(rng); n > 0; --n) {
        line += randomLine(rng);
        line += std::string(static_cast<std::size_t>(runLength(rng)), 'a');
    }
    return line;
}

TEST(Equivalence, ScanInPiecesMatchesTheReferenceAcrossPieceBorders) {
    std::mt19937_64 rng(20261216);
    constexpr int kRuns = 2'000;
    constexpr int kLinesPerRun = 20;
    std::bernoulli_distribution crlf(0.2), mayStop(0.1), longLine(0.3);
    for (int run = 0; run < kRuns; ++run) {
        const std::string sep = crlf(rng) ? "\r\n" : ",";
        quarnel::ResultsText fastFound;
        std::string plainFound;
        std::int64_t fastCtr = 0, plainCtr = 0;
        for (int i = 0; i < kLinesPerRun; ++i) {
            const std::string line = longLine(rng) ? randomLongLine(rng) : randomLine(rng);
            const std::vector<std::string_view> pieces = randomPieces(line, rng);
            RecordingHooks fastHooks = hooksAnswering(rng, mayStop(rng));
            RecordingHooks plainHooks;
            plainHooks.stopAnswers = fastHooks.stopAnswers;
            const reference::Hooks plain{[&] { return plainHooks.chkStop(); },
                                         [&] { plainHooks.pumpEvents(1); },
                                         [&](std::int64_t c) { plainHooks.candDone(c); }};

            quarnel::LineScan scan(sep, fastFound, fastCtr, fastHooks);
            bool fastStopped = false;
            for (std::size_t k = 0; k + 1 < pieces.size() && !fastStopped; ++k) {
                fastStopped = scan.add(pieces[k]);
            }
            if (!fastStopped) fastStopped = scan.finish(pieces.empty() ? "" : pieces.back());
            const bool plainStopped = reference::scanLine(line, sep, plainFound, plainCtr, plain);

            ASSERT_EQ(fastStopped, plainStopped) << "line: " << line;
            ASSERT_EQ(fastFound.text(), plainFound) << "line: " << line;
            ASSERT_EQ(fastCtr, plainCtr) << "line: " << line;
            ASSERT_EQ(fastHooks.events, plainHooks.events) << "line: " << line;
        }
    }
}

// The duplicate test alone, on results texts of many addresses, against the plain search.
TEST(Equivalence, DuplicateTestMatchesThePlainSearch) {
    std::mt19937_64 rng(7);
    const std::string alphabet = "abAB1.-_";
    auto word = [&](int lo, int hi) {
        std::uniform_int_distribution<int> len(lo, hi);
        std::uniform_int_distribution<std::size_t> ch(0, alphabet.size() - 1);
        std::string w;
        for (int n = len(rng); n > 0; --n) w += alphabet[ch(rng)];
        return w;
    };
    std::uniform_int_distribution<int> shape(0, 9);
    for (int run = 0; run < 200; ++run) {
        quarnel::ResultsText found;
        std::string plain;
        const std::string sep = run % 3 == 0 ? "\r\n" : ",";
        for (int i = 0; i < 300; ++i) {
            // A query: a fresh address, a piece of the text, or a piece with a letter changed.
            std::string query;
            const int s = shape(rng);
            if (s < 4 || plain.empty()) {
                query = word(1, 20) + "@" + word(0, 9);
            } else {
                std::uniform_int_distribution<std::size_t> pos(0, plain.size() - 1);
                const std::size_t from = pos(rng);
                query = plain.substr(from, std::uniform_int_distribution<std::size_t>(1, 30)(rng));
                if (s == 9) query[query.size() / 2] = 'B';
            }
            ASSERT_EQ(quarnel::chkDupl(query, found), reference::chkDupl(query, plain))
                << "query: " << query << " in: " << plain;
            if (s < 6 && !reference::chkDupl(query, plain) &&
                query.find_first_of(",\r\n") == std::string::npos && !query.empty()) {
                found.add(query, sep);
                plain = reference::trimSpaces(plain).empty() ? query : plain + sep + query;
                ASSERT_EQ(found.text(), plain);
            }
        }
    }
}

}  // namespace
