// The fast scan against the plain reference, on many random tricky lines: same results text,
// same count, same sequence of hook calls (yields folded into counts on both sides).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/recognise/address_recognition.h"
#include "scan/recognise/line_scan.h"
#include "tests/support/reference_scan.h"
#include "tests/support/scan_against_reference.h"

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

std::vector<bool> stopAnswers(std::mt19937_64& rng, bool mayStop) {
    std::vector<bool> answers;
    if (mayStop) {
        std::bernoulli_distribution stop(0.1);
        for (int i = 0; i < 16; ++i) answers.push_back(stop(rng));
    }
    return answers;
}

// A random line and how the fast scan is handed it: whole to scanLine, or in pieces of the
// given sizes to a LineScan.
struct DrawnLine {
    std::string line;
    bool inPieces = false;
    std::vector<std::size_t> pieceSizes;
};

bool scanFast(const DrawnLine& drawn, std::string_view sep, quarnel::ResultsText& found,
              std::int64_t& mailCtr, quarnel::ScanHooks& hooks) {
    if (!drawn.inPieces) return quarnel::scanLine(drawn.line, sep, found, mailCtr, hooks);
    quarnel::LineScan scan(sep, found, mailCtr, hooks);
    std::string_view rest = drawn.line;
    for (std::size_t k = 0; k + 1 < drawn.pieceSizes.size(); ++k) {
        if (scan.add(rest.substr(0, drawn.pieceSizes[k]))) return true;
        rest.remove_prefix(drawn.pieceSizes[k]);
    }
    return scan.finish(rest);
}

// Runs of 20 lines, each drawn by draw, through the fast scan and the reference side by side
// with the same separator and stop answers: the same stop, results text, count and hook
// calls after every line.
void expectRunsMatchReference(std::uint64_t seed, int runs,
                              const std::function<DrawnLine(std::mt19937_64&)>& draw) {
    std::mt19937_64 rng(seed);
    constexpr int kLinesPerRun = 20;
    std::bernoulli_distribution crlf(0.2), mayStop(0.1);
    for (int run = 0; run < runs; ++run) {
        const std::string sep = crlf(rng) ? "\r\n" : ",";
        quarnel::ResultsText fastFound;
        quarnel::testing::ScanAgainstReference scans(fastFound, sep);
        for (int i = 0; i < kLinesPerRun; ++i) {
            const DrawnLine drawn = draw(rng);
            const bool lineMayStop = mayStop(rng);
            scans.answerStops(stopAnswers(rng, lineMayStop));
            const bool fastStopped =
                scanFast(drawn, sep, scans.fastFound, scans.fastCtr, scans.fastHooks);
            const auto mismatch = scans.compareLine(drawn.line, fastStopped);
            ASSERT_FALSE(mismatch)
                << mismatch->what << " differs, line: " << drawn.line
                << "\n  fast:  " << mismatch->fast << "\n  plain: " << mismatch->plain;
        }
    }
}

TEST(Equivalence, FastScanMatchesTheReferenceOnRandomLines) {
    expectRunsMatchReference(20261215, 5'000, [](std::mt19937_64& rng) {
        return DrawnLine{randomLine(rng), false, {}};
    });
}

// Cuts a line of size bytes into pieces at random places: empty pieces, single bytes and long
// stretches, so piece borders fall inside runs, next to "@" and at the line's ends.
std::vector<std::size_t> randomPieceSizes(std::size_t size, std::mt19937_64& rng) {
    std::vector<std::size_t> sizes;
    std::uniform_int_distribution<int> shape(0, 9);
    while (size > 0) {
        const int s = shape(rng);
        const std::size_t most = s == 0 ? 0 : s < 5 ? 1 : s < 8 ? 4 : size;
        const std::size_t piece =
            std::uniform_int_distribution<std::size_t>(0, std::min(most, size))(rng);
        sizes.push_back(piece);
        size -= piece;
    }
    return sizes;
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
    std::bernoulli_distribution longLine(0.3);
    expectRunsMatchReference(20261216, 2'000, [&](std::mt19937_64& rng) {
        std::string line = longLine(rng) ? randomLongLine(rng) : randomLine(rng);
        std::vector<std::size_t> pieceSizes = randomPieceSizes(line.size(), rng);
        return DrawnLine{std::move(line), true, std::move(pieceSizes)};
    });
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

// Results texts on entry may hold one address many times, which a scan never files; the index
// must still answer every piece as the plain search (in "aa@a" written 33 times, "a@a" occurs).
TEST(Equivalence, DuplicateTestMatchesThePlainSearchOnTextsHoldingRepeats) {
    std::mt19937_64 rng(33);
    const std::string alphabet = "aab.";
    auto word = [&](int lo, int hi) {
        std::string w(1, 'a');
        for (int n = std::uniform_int_distribution<int>(lo, hi)(rng); n > 0; --n) {
            w += alphabet[rng() % alphabet.size()];
        }
        return w;
    };
    for (int run = 0; run < 60; ++run) {
        std::vector<std::string> addresses;
        for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) {
            const std::string address = word(0, 3) + "@" + word(0, 2);
            addresses.insert(addresses.end(), 1 + rng() % 70, address);
        }
        std::shuffle(addresses.begin(), addresses.end(), rng);
        std::string plain;
        for (const std::string& address : addresses) plain += (plain.empty() ? "" : ",") + address;
        quarnel::ResultsText found;
        found.assign(plain);
        for (int i = 0; i < 200; ++i) {
            const std::string query = word(0, 3) + "@" + word(0, 2);
            const std::string left = query.substr(rng() % query.find('@'));
            ASSERT_EQ(quarnel::chkDupl(left, found), reference::chkDupl(left, plain))
                << "query: " << left << " in: " << plain;
        }
    }
}

}  // namespace
