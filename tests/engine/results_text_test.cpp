#include "scan/index/results_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/support/case_names.h"

namespace {

using quarnel::ResultsText;

TEST(ResultsText, AddsWithSeparatorAndReplacesABlankText) {
    ResultsText found;
    EXPECT_TRUE(found.isBlank());
    found.add("ab@cd.ef", ",");
    found.add("gh@ij.kl", ",");
    EXPECT_EQ(found.text(), "ab@cd.ef,gh@ij.kl");

    found.assign("   ");
    EXPECT_TRUE(found.isBlank());
    found.add("mn@op.qr", ",");
    EXPECT_EQ(found.text(), "mn@op.qr");
    EXPECT_FALSE(found.contains("ab@cd.ef"));

    found.assign(" \t ");  // a tab is not a blank
    EXPECT_FALSE(found.isBlank());
}

struct ContainsCase {
    std::string text;
    std::string piece;
    bool found;
};

class ResultsTextContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(ResultsTextContains, AnswersAsThePlainSearch) {
    ResultsText found;
    found.assign(GetParam().text);
    EXPECT_EQ(found.contains(GetParam().piece), GetParam().found)
        << GetParam().piece << " in " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ResultsTextContains,
    ::testing::Values(ContainsCase{"john.smith@example.com", "john.smith@example.com", true},
                      ContainsCase{"john.smith@example.com", "smith@example.com", true},
                      ContainsCase{"john.smith@example.com", "h@exam", true},
                      ContainsCase{"john.smith@example.com", "n.smith@example.co", true},
                      ContainsCase{"john.smith@example.com", "John.smith@example.com", false},
                      ContainsCase{"john.smith@example.com", "xjohn.smith@example.com", false},
                      ContainsCase{"a@bc,john@example.com", "a@bcjohn", false},
                      ContainsCase{"john.smith@example.com", "smith", true},
                      ContainsCase{"john.smith@example.com", "x@y", false},
                      ContainsCase{"john@ex,ample.com", "john@example", false},
                      // pieces that end at the "@": a cut like "ann@.info" makes them
                      ContainsCase{"ann@,bob.lee@web", "ann@", true},
                      ContainsCase{"ann@,bob.lee@web", "lee@", true},
                      ContainsCase{"ann@,bob.lee@web", "bob@", false},
                      ContainsCase{"ann@,bob.lee@web", "x.ann@", false},
                      // texts the scan never makes: a run with two "@", a separator of letters
                      ContainsCase{"a@b@cdef.gh", "b@cdef", true},
                      ContainsCase{"ab@cdefXYgh@ijkl", "fXYgh@ij", true},
                      ContainsCase{"", "a@bcde", false}),
    [](const auto& info) { return quarnel::testing::caseName(info.index, info.param.piece); });

TEST(ResultsText, SeparatorOfAddressCharactersStaysExact) {
    ResultsText found;
    found.add("ab@cdef", "zz");
    found.add("gh@ijkl", "zz");
    EXPECT_TRUE(found.contains("efzzgh@ijkl"));
    EXPECT_TRUE(found.contains("gh@ijkl"));
}

TEST(ResultsText, ClearForgetsEverything) {
    ResultsText found;
    found.add("ab@cdefg", ",");
    EXPECT_TRUE(found.contains("b@cde"));
    found.clear();
    EXPECT_FALSE(found.contains("b@cde"));
    EXPECT_FALSE(found.contains("ab@cdefg"));
    EXPECT_EQ(found.text(), "");
}

}  // namespace

namespace {

// Pieces without "@" are looked for in the blocks of the text that their index has taken in,
// and in the tail it has not, which moves as the text grows; on a text of many blocks both
// must answer as the plain search.
TEST(ResultsText, PiecesWithoutAtAnswerAsThePlainSearchWhileTheirIndexCatchesUp) {
    std::mt19937_64 rng(7);
    auto word = [&](std::size_t length) {
        std::string w;
        for (std::size_t i = 0; i < length; ++i) w += "ab.1-"[rng() % 5];
        return "a" + w;
    };
    ResultsText found;
    while (found.text().size() < 64 * quarnel::PieceIndex::kBlock) {
        found.add(word(rng() % 12) + "@" + word(rng() % 12), ",");
    }
    std::string plain;
    for (int round = 0; round < 4000; ++round) {
        const std::string address =
            round % 3 == 0 ? word(rng() % 8) : word(rng() % 6) + "@" + word(rng() % 6);
        if (!found.contains(address)) {
            found.add(address, ",");
            plain = found.text();
        }
        const std::string text(found.text());
        const std::size_t begin = rng() % text.size();
        std::string piece = text.substr(begin, 1 + rng() % 6);
        piece.erase(std::remove(piece.begin(), piece.end(), '@'), piece.end());
        piece.erase(std::remove(piece.begin(), piece.end(), ','), piece.end());
        if (piece.empty()) continue;
        if (round % 2 == 1) piece[rng() % piece.size()] = "ab.1-x"[rng() % 6];
        ASSERT_EQ(found.contains(piece), text.find(piece) != std::string::npos)
            << piece << " after " << round + 1 << " rounds";
    }
}

}  // namespace

namespace {

// A text of nothing but pieces without "@", all new and made of the same few grams, as a file
// of nothing else gives: most grams are in most blocks. Answers must stay those of the plain
// search while blocks and chunks are added.
TEST(ResultsText, PiecesOfTheSameFewGramsAnswerAsThePlainSearch) {
    std::mt19937_64 rng(5);
    ResultsText found;
    std::string plain;
    auto idPiece = [&] { return "ann" + std::to_string(1000000 + rng() % 9000000); };
    for (int round = 0; round < 60000; ++round) {
        const std::string piece = idPiece();
        if (round % 97 == 0) {
            const std::string text(found.text());
            const std::size_t begin = text.empty() ? 0 : rng() % text.size();
            const std::string cut = text.substr(begin, 1 + rng() % 12);
            if (cut.find(',') == std::string::npos && !cut.empty()) {
                ASSERT_EQ(found.contains(cut), text.find(cut) != std::string::npos) << cut;
            }
            ASSERT_EQ(found.contains(piece), text.find(piece) != std::string::npos) << piece;
        }
        if (!found.contains(piece)) found.add(piece, ",");
    }
}

}  // namespace

namespace {

// Past the longest text its indexes describe, a results text is searched: with a small limit
// (the real one is 4 GiB), pieces of every kind asked on both sides of it answer as the plain
// search, and the indexes, begun before it, take nothing in after it. The text stays under the
// piece index's told step, so no worker takes it in behind the test's back.
TEST(ResultsText, PastTheIndexedLimitAnswersAsThePlainSearch) {
    constexpr std::size_t kLimit = 4 * quarnel::PieceIndex::kSearchedText;
    static_assert(3 * kLimit < quarnel::PieceIndex::kToldStep);
    std::mt19937_64 rng(11);
    auto word = [&](std::size_t length) {
        std::string w = "a";
        for (std::size_t i = 0; i < length; ++i) w += "ab.1-"[rng() % 5];
        return w;
    };
    ResultsText found(ResultsText::IndexLimit{kLimit});
    std::size_t bytesPastLimit = 0;
    while (found.text().size() < 3 * kLimit) {
        const std::string address = word(rng() % 6) + "@" + word(rng() % 6);
        const std::string text(found.text());
        const bool present = text.find(address) != std::string::npos;
        ASSERT_EQ(found.contains(address), present) << address << " at " << text.size();
        if (!present) found.add(address, ",");
        if (bytesPastLimit == 0 && found.text().size() > kLimit)
            bytesPastLimit = found.indexBytes();

        const std::string grown(found.text());
        std::string piece = grown.substr(rng() % grown.size(), 1 + rng() % 9);
        piece = piece.substr(0, piece.find(','));
        if (piece.empty()) continue;
        if (rng() % 2 == 0) piece[rng() % piece.size()] = "ab.1-@x"[rng() % 7];
        ASSERT_EQ(found.contains(piece), grown.find(piece) != std::string::npos)
            << piece << " at " << grown.size();
    }
    EXPECT_GT(bytesPastLimit, 0u);
    EXPECT_EQ(found.indexBytes(), bytesPastLimit);
}

}  // namespace
