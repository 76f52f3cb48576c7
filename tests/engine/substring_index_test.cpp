#include "scan/index/substring_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using quarnel::SubstringIndex;

TEST(SubstringIndex, FindsPiecesInItsLevelsAcrossBlockBordersAndInTheTail) {
    // Blocks of 16 characters: the text below, of 76, makes four levels and leaves a tail.
    const std::string text =
        "ann.lee@mail.example,bob.k@web.de,carol_x@host-1.org,dave@x.io,erin.m@q.net";
    SubstringIndex index(16);
    index.start();
    index.advance(text, 1000);
    for (const char* piece :
         {"ann.lee", "e", "ail.ex", "web.de", "k", "l_x", "host-1", "dave", "x.io", "erin.m",
          "q.net", "ample", "lee@", "e@m", "k@web", "ann.lee@mail.example", "carol_x@host-1.org"}) {
        EXPECT_TRUE(index.contains(text, piece)) << piece;
    }
    // Each of these has every gram in the text, or lies across a separator.
    for (const char* piece : {"ann.bob", "web.dec", "Dave", "host-2", "eb.de.", "q.nett", "zz",
                              "exampl.", "k.web", "ann@", "ample,bob"}) {
        EXPECT_FALSE(index.contains(text, piece)) << piece;
    }
}

// Texts of few letters, so that keys are shared by many places, grown an address at a time
// and indexed in uneven steps, asked pieces cut from them (short, long, across block borders)
// and changed copies of those.
TEST(SubstringIndex, AnswersAsThePlainSearchWhileTheTextGrowsAndItsLevelsMerge) {
    std::mt19937_64 rng(11);
    for (const std::size_t block : {16u, 64u, 256u}) {
        SubstringIndex index(block);
        std::string text;
        auto word = [&](std::size_t length) {
            std::string w;
            for (std::size_t i = 0; i < length; ++i) w += "ab.-1"[rng() % 5];
            return "a" + w;
        };
        for (int round = 0; round < 3000; ++round) {
            if (!text.empty()) text += ",";
            text += word(rng() % 10) + (rng() % 3 == 0 ? "" : "@" + word(rng() % 10));
            if (round == 40) index.start();
            index.advance(text, rng() % 3 * block);
            const std::size_t begin = rng() % text.size();
            std::string piece = text.substr(begin, 1 + rng() % 40);
            if (rng() % 2 == 0) piece[rng() % piece.size()] = "ab.-1Z"[rng() % 6];
            if (piece.find(',') != std::string::npos) continue;
            ASSERT_EQ(index.contains(text, piece), text.find(piece) != std::string::npos)
                << piece << " in a text of " << text.size() << " characters, blocks of " << block;
        }
    }
}

// One run longer than many blocks, of one repeated character: every window ties, and blocks
// end inside the run.
TEST(SubstringIndex, ARunLongerThanItsBlocksOfOneRepeatedCharacter) {
    const std::string text = "x@y," + std::string(1000, 'a') + "b@c";
    SubstringIndex index(16);
    index.start();
    index.advance(text, text.size());
    for (const std::size_t length : {1u, 4u, 5u, 6u, 17u, 999u, 1000u}) {
        EXPECT_TRUE(index.contains(text, std::string(length, 'a'))) << length;
        EXPECT_TRUE(index.contains(text, std::string(length, 'a') + "b@")) << length;
    }
    EXPECT_FALSE(index.contains(text, std::string(1001, 'a')));
    EXPECT_FALSE(index.contains(text, "aaaaab@d"));
}

TEST(SubstringIndex, ClearForgetsTheText) {
    SubstringIndex index(16);
    index.start();
    const std::string text(100, 'a');
    index.advance(text, 1000);
    EXPECT_TRUE(index.contains(text, "aaaaaaa"));
    index.clear();
    EXPECT_FALSE(index.started());
    EXPECT_FALSE(index.contains("bcdefgh", "aaaaaaa"));
    EXPECT_EQ(index.bytes(), 0u);
}

}  // namespace
