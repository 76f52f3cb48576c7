#include "scan/index/gram_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using quarnel::GramBlocks;

TEST(GramBlocks, FindsPiecesInIndexedBlocksAcrossTheirBordersAndInTheTail) {
    // Blocks of 16 bytes with an overlap of 8: the text below fills four and leaves a tail.
    const std::string text =
        "ann.lee@mail.example,bob.k@web.de,carol_x@host-1.org,dave@x.io,erin.m@q.net";
    GramBlocks blocks(16, 16, 8);
    blocks.start();
    blocks.advance(text, 1000);
    ASSERT_EQ(blocks.indexedEnd(), 64u);
    ASSERT_GT(text.size(), 64u);
    for (const char* piece : {"ann.lee", "e", "ail.ex", "web.de", "k", "l_x", "host-1", "dave",
                              "x.io", "erin.m", "q.net", "ample", "lee@", "e@m", "k@web"}) {
        EXPECT_TRUE(blocks.contains(text, piece)) << piece;
    }
    // Each of these has every gram in the text, or lies across a separator.
    for (const char* piece : {"ann.bob", "web.dec", "Dave", "host-2", "eb.de.", "q.nett", "zz",
                              "exampl.", "k.web", "ann@"}) {
        EXPECT_FALSE(blocks.contains(text, piece)) << piece;
    }
}

// Texts of few letters grown an address at a time and indexed in uneven steps, asked pieces
// cut from them (short, long, across block borders, longer than the overlap) and changed
// copies of those.
TEST(GramBlocks, AnswersAsThePlainSearchWhileTheTextGrows) {
    std::mt19937_64 rng(11);
    for (const std::size_t largestBlock : {16u, 64u, 256u}) {
        GramBlocks blocks(16, largestBlock, 24);
        std::string text;
        auto word = [&](std::size_t length) {
            std::string w;
            for (std::size_t i = 0; i < length; ++i) w += "ab.-1"[rng() % 5];
            return "a" + w;
        };
        for (int round = 0; round < 3000; ++round) {
            if (!text.empty()) text += ",";
            text += word(rng() % 10) + (rng() % 3 == 0 ? "" : "@" + word(rng() % 10));
            if (round == 40) blocks.start();
            blocks.advance(text, rng() % 3 * largestBlock);
            const std::size_t begin = rng() % text.size();
            std::string piece = text.substr(begin, 1 + rng() % 40);
            if (rng() % 2 == 0) piece[rng() % piece.size()] = "ab.-1Z"[rng() % 6];
            if (piece.find(',') != std::string::npos) continue;
            ASSERT_EQ(blocks.contains(text, piece), text.find(piece) != std::string::npos)
                << piece << " in a text of " << text.size() << " bytes, blocks up to "
                << largestBlock;
        }
    }
}

TEST(GramBlocks, ClearForgetsTheText) {
    GramBlocks blocks(16, 16, 8);
    blocks.start();
    const std::string text(100, 'a');
    blocks.advance(text, 1000);
    EXPECT_TRUE(blocks.contains(text, "aaa"));
    blocks.clear();
    EXPECT_FALSE(blocks.started());
    EXPECT_EQ(blocks.indexedEnd(), 0u);
    EXPECT_FALSE(blocks.contains("bcd", "aaa"));
}

// An index cleared and given another text answers for that text alone: a gram of the first
// left in the bitmaps of short grams would be found in the second.
TEST(GramBlocks, ClearedAndIndexedAgainAnswersForTheNewTextAlone) {
    GramBlocks blocks(16, 16, 8);
    blocks.start();
    const std::string first = "ann.lee@mail.example,bob.k@web.de,carol_x@host-1.org";
    blocks.advance(first, 1000);
    ASSERT_TRUE(blocks.contains(first, "ann"));
    blocks.clear();

    std::string second;
    while (second.size() < 100) second += "xq.zz,";
    blocks.start();
    blocks.advance(second, 1000);
    ASSERT_GT(blocks.indexedEnd(), 32u);
    for (const char* piece : {"a", "nn", "ann", "lee", "web.", "xq", "q.zz", "zz"}) {
        EXPECT_EQ(blocks.contains(second, piece), second.find(piece) != std::string::npos) << piece;
    }
}

}  // namespace
