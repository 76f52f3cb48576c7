#include "scan/index/piece_index.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "scan/index/chunk_grams.h"

namespace {

using quarnel::ChunkGrams;
using quarnel::PieceIndex;

TEST(PieceIndex, FindsPiecesInItsBlocksAcrossTheirBordersAndInTheTail) {
    // Blocks of 16 characters with an overlap of 8: the text spans five blocks.
    const std::string text =
        "ann.lee@mail.example,bob.k@web.de,carol_x@host-1.org,dave@x.io,erin.m@q.net";
    PieceIndex index({.block = 16, .overlap = 8, .searchedText = 0});
    for (const char* piece :
         {"ann.lee", "e", "ail.ex", "web.de", "k", "l_x", "host-1", "dave", "x.io", "erin.m",
          "q.net", "ample", "lee@", "e@m", "k@web", "ann.lee@mail.example", "carol_x@host-1.org"}) {
        EXPECT_TRUE(index.contains(text, piece)) << piece;
    }
    // Each of these has every gram in the text, or lies across a separator.
    for (const char* piece : {"ann.bob", "web.dec", "Dave", "host-2", "eb.de.", "q.nett", "zz",
                              "exampl.", "k.web", "ann@", "ample,bob", "erin.m@q.net,"}) {
        EXPECT_FALSE(index.contains(text, piece)) << piece;
    }
}

// Texts of few letters, so that grams are shared by many blocks, grown an address at a time and
// taken in with uneven budgets, or left ever further behind (catchUp below an address's
// length, and no budget of their own), or by the index's worker thread, asked pieces cut from them
// (short, long, across block borders, longer than the overlap and than a block) and changed copies
// of those. Blocks of 16 characters make a new chunk every 32 KiB of text, a part every 8 KiB.
// The filters of grams of five and six are mostly one word, which passes every part, and the
// columns begin at the first search of a part; the last shapes give them room to tell parts
// apart, and begin the columns late or never, so that parts are searched, also where columns
// begun late lag behind.
TEST(PieceIndex, AnswersAsThePlainSearchWhileTheTextGrows) {
    struct Shape {
        std::size_t block, overlap, catchUp, budgets;
        std::uint32_t rows = PieceIndex::kRows;  // few rows: blocks pass by chance
        bool worker = false;
        std::size_t searchedText = 0;
        std::size_t gramWords = 1;
        std::uint64_t partSearches = 0;
    };
    for (const Shape shape : {
             Shape{.block = 16, .overlap = 4, .catchUp = 7, .budgets = 3},
             Shape{.block = 16, .overlap = 8, .catchUp = 5, .budgets = 0, .rows = 64},
             Shape{.block = 16, .overlap = 16, .catchUp = 1000, .budgets = 3, .rows = 5},
             Shape{.block = 64, .overlap = 24, .catchUp = 37, .budgets = 3, .rows = 300},
             Shape{.block = 256, .overlap = 64, .catchUp = 100000, .budgets = 3},
             Shape{
                 .block = 16, .overlap = 8, .catchUp = 5, .budgets = 3, .rows = 64, .worker = true},
             Shape{.block = 64, .overlap = 24, .catchUp = 37, .budgets = 0, .worker = true},
             Shape{.block = 16,
             .overlap = 8,
             .catchUp = 37,
             .budgets = 3,
             .rows = 64,
             .searchedText = PieceIndex::kSearchedText},
             Shape{.block = 16,
             .overlap = 8,
             .catchUp = 37,
             .budgets = 3,
             .gramWords = 512,
             .partSearches = PieceIndex::kPartSearches},
             Shape{.block = 16,
             .overlap = 8,
             .catchUp = 64,
             .budgets = 0,
             .gramWords = 8,
             .partSearches = 2},
             Shape{.block = 64,
             .overlap = 24,
             .catchUp = 37,
             .budgets = 3,
             .worker = true,
             .gramWords = 64,
             .partSearches = 1},
             Shape{.block = 16,
             .overlap = 16,
             .catchUp = 1000,
             .budgets = 3,
             .gramWords = 1024,
             .partSearches = 1'000'000},
         }) {
        std::mt19937_64 rng(11);
        PieceIndex index({.block = shape.block,
                          .overlap = shape.overlap,
                          .catchUp = shape.catchUp,
                          .rows = shape.rows,
                          .searchedText = shape.searchedText,
                          .gramWords = shape.gramWords,
                          .partSearches = shape.partSearches});
        std::string text;
        text.reserve(1 << 20);  // the worker reads the bytes where they are
        const char* const bytes = text.data();
        if (shape.worker) index.useWorker();
        auto word = [&](std::size_t length) {
            std::string w;
            for (std::size_t i = 0; i < length; ++i) w += "ab.-1"[rng() % 5];
            return "a" + w;
        };
        for (int round = 0; round < 6000; ++round) {
            if (!text.empty()) text += ",";
            text += word(rng() % 10) + (rng() % 3 == 0 ? "" : "@" + word(rng() % 10));
            if (shape.budgets > 0) index.advance(text, rng() % shape.budgets * shape.block);
            const std::size_t begin = rng() % text.size();
            std::string piece = text.substr(begin, 1 + rng() % (round % 7 == 0 ? 300 : 40));
            if (rng() % 2 == 0) piece[rng() % piece.size()] = "ab.-1Z"[rng() % 6];
            if (piece.find(',') != std::string::npos) continue;
            ASSERT_EQ(index.contains(text, piece), text.find(piece) != std::string::npos)
                << piece << " in a text of " << text.size() << " characters, blocks of "
                << shape.block << ", overlap " << shape.overlap << (shape.worker ? ", worker" : "");
        }
        ASSERT_EQ(text.data(), bytes);
    }
}

// Bursts of text with few questions between them, where the worker takes the text in, and
// floods of questions after each address, which end it, in turn: answers stay those of the
// plain search whoever took the text in, and while the worker is behind.
TEST(PieceIndex, AnswersAsThePlainSearchWhileItsWorkerBeginsAndEnds) {
    std::mt19937_64 rng(17);
    PieceIndex index({.block = 64,
                      .overlap = 16,
                      .catchUp = 4000,
                      .toldStep = 256,
                      .askedStep = 48,
                      .flood = 4,
                      .searchedText = 0,
                      .gramWords = 16,
                      .partSearches = 1});
    index.useWorker();
    std::string text;
    text.reserve(1 << 20);  // the worker reads the bytes where they are
    const char* const bytes = text.data();
    auto word = [&](std::size_t length) {
        std::string w;
        for (std::size_t i = 0; i < length; ++i) w += "ab.-1x"[rng() % 6];
        return "a" + w;
    };
    for (int phase = 0; phase < 30; ++phase) {
        const bool burst = phase % 2 == 0;
        for (int round = 0; round < 40; ++round) {
            const int addresses = burst ? 20 : 1;
            for (int a = 0; a < addresses; ++a) text += "," + word(rng() % 12) + "@" + word(4);
            index.advance(text, 100);
            for (int question = 0; question < (burst ? 3 : 1); ++question) {
                // A piece of five or more from the address around a place, half of them near
                // the end, where the worker may not have reached.
                const std::size_t place =
                    rng() % 2 == 0
                        ? 1 + rng() % (text.size() - 1)
                        : text.size() - 1 - rng() % std::min<std::size_t>(600, text.size() - 2);
                const std::size_t begin = text.rfind(',', place - 1) + 1;
                const std::size_t end = std::min(text.find(',', place), text.size());
                const std::size_t length = 5 + rng() % (end - begin - 4);
                std::string piece = text.substr(begin + rng() % (end - begin - length + 1), length);
                if (rng() % 2 == 0) piece[rng() % piece.size()] = "ab.-1xZ"[rng() % 7];
                ASSERT_EQ(index.contains(text, piece), text.find(piece) != std::string::npos)
                    << piece << " in a text of " << text.size() << " characters, phase " << phase;
            }
        }
    }
    ASSERT_EQ(text.data(), bytes);
}

// Cleared, or destroyed, while its worker takes in a long text: the worker is stopped first, and
// the index answers for the next text alone.
TEST(PieceIndex, ClearedOrDestroyedWhileItsWorkerTakesTheTextIn) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "ann" + std::to_string(i) + ".lee@mail.example,";
    for (int round = 0; round < 3; ++round) {
        PieceIndex index;
        index.useWorker();
        EXPECT_TRUE(index.contains(text, "ann199999.lee"));
        EXPECT_FALSE(index.contains(text, "ann200000.lee"));
        if (round == 2) continue;  // destroyed while it works
        index.clear();
        const std::string other = "bob.k@web.de,carol_x@host-1.org";
        EXPECT_FALSE(index.contains(other, "ann12"));
        EXPECT_TRUE(index.contains(other, "host-1"));
    }
}

// Short pieces are searched until the searches have read the text many times over; then the
// bitmaps answer them, catching up a step at a time while the text grows behind them, at times
// within a run, so that a gram that ran past the text's end is completed later.
TEST(PieceIndex, ShortPiecesAnswerAsThePlainSearchBeforeAndAfterTheirBitmapsBegin) {
    std::mt19937_64 rng(3);
    PieceIndex index({.block = 16, .overlap = 8, .catchUp = 50, .searchedText = 0});
    std::string text = "q@q";
    for (int round = 0; round < 4000; ++round) {
        std::string address;
        for (std::size_t i = 0; i < 1 + rng() % 6; ++i) address += "abcxyz._-09"[rng() % 11];
        text += (rng() % 3 == 0 ? "" : ",") + address;
        std::string piece;
        for (std::size_t i = 0; i < 1 + rng() % 4; ++i) piece += "abcxyz._-09@"[rng() % 12];
        ASSERT_EQ(index.contains(text, piece), text.find(piece) != std::string::npos)
            << piece << " after " << round << " rounds";
        if (round % 5 == 0) index.advance(text, rng() % 40);
    }
    EXPECT_GT(index.bytes(), 2'000'000u) << "the bitmaps were never begun";
}

// Each question takes one character more into the index here. A piece whose first grams are
// taken in and whose last is not is found in the text behind the index's reach.
TEST(PieceIndex, APieceAcrossWhereTheIndexHasReachedIsFound) {
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    PieceIndex index({.block = 16, .overlap = 8, .catchUp = 1, .searchedText = 0});
    for (int i = 0; i < 10; ++i) ASSERT_FALSE(index.contains(text, "ZZZZZ"));
    // Taken in now: the grams that start before 11. "jklmno" has grams at 9, 10 and 11.
    EXPECT_TRUE(index.contains(text, "jklmno"));
    EXPECT_TRUE(index.contains(text, "lmnopqrstu"));
    EXPECT_FALSE(index.contains(text, "lmnopqrstv"));
}

// One run longer than many blocks, of one repeated character: every gram is the same, and blocks
// end inside the run.
TEST(PieceIndex, ARunLongerThanItsBlocksOfOneRepeatedCharacter) {
    const std::string text = "x@y," + std::string(1000, 'a') + "b@c";
    PieceIndex index({.block = 16, .overlap = 8, .searchedText = 0});
    for (const std::size_t length : {1u, 4u, 5u, 6u, 12u, 13u, 17u, 999u, 1000u}) {
        EXPECT_TRUE(index.contains(text, std::string(length, 'a'))) << length;
        EXPECT_TRUE(index.contains(text, std::string(length, 'a') + "b@")) << length;
    }
    EXPECT_FALSE(index.contains(text, std::string(1001, 'a')));
    EXPECT_FALSE(index.contains(text, "aaaaab@d"));
}

// An index cleared and given another text answers for that text alone: a gram of the first left
// in a column or a bitmap would be found in the second.
TEST(PieceIndex, ClearedAndAskedAgainAnswersForTheNewTextAlone) {
    PieceIndex index({.block = 16, .overlap = 8, .catchUp = 1000, .searchedText = 0});
    std::string first;
    while (first.size() < 2000) first += "ann.lee@mail.example,bob.k@web.de,";
    for (int i = 0; i < 100; ++i) ASSERT_FALSE(index.contains(first, "zq"));  // bitmaps begun
    ASSERT_TRUE(index.contains(first, "ann.lee"));
    ASSERT_TRUE(index.contains(first, "nn"));
    index.clear();
    EXPECT_EQ(index.bytes(), 0u);

    std::string second;
    while (second.size() < 2000) second += "xq.zz,";
    for (const char* piece : {"a", "nn", "ann", "ann.lee", "web.", "xq", "q.zz", "xq.zz", "zz"}) {
        EXPECT_EQ(index.contains(second, piece), second.find(piece) != std::string::npos) << piece;
    }
}

// Chunks of 32 characters with an overlap of 8, and filters wide enough that no gram here
// passes by chance: a piece may start only in the chunk it starts in, also when its last grams
// start in the next chunk's overlap, up to the last gram of six of the text.
TEST(ChunkGrams, APieceMayStartOnlyInTheChunkItStartsIn) {
    //                          chunk 0 | chunk 1                         | chunk 2
    const std::string text =
        std::string(24, 'x') + ",ann.lee" + "@mail.example,bob.k@web.de,carol" + "_x@host-1.orgqz";
    ChunkGrams grams(32, 8, 1 << 14, 8);
    grams.add(text, 0, text.size() - ChunkGrams::kLongest + 1);
    std::array<ChunkGrams::Probe, ChunkGrams::kMaxProbes> held;
    const auto mayStartIn = [&](std::size_t chunk, std::string_view piece) {
        return grams.mayStartIn(chunk, std::span(held.data(), grams.probesOf(piece, held)));
    };
    struct Case {
        const char* piece;
        std::array<bool, 4> chunks;
    };
    // A pass says nothing: where a piece's first gram starts in an overlap, the chunk before
    // passes it too.
    for (const Case& c : {
             Case{"ann.lee", {true, false, false, false}},
             Case{"lee@mail.ex", {true, false, false, false}},  // last grams in 1's overlap
             Case{"ann.lee@mail.example", {true, false, false, false}},  // past the overlap
             Case{"mail.", {true, true, false, false}},
             Case{"web.de", {false, true, false, false}},
             Case{"rol_x@host", {false, true, false, false}},
             Case{"x@hos", {false, true, true, false}},
             Case{"1.orgq", {false, false, true, false}},
             // Grams that start where no gram of six fits are added with the text after them.
             Case{".orgqz", {false, false, false, false}},
             Case{"orgqz", {false, false, false, false}},
             Case{"xxxxx", {true, false, false, false}},
             Case{"ann.leo", {false, false, false, false}},
         }) {
        for (std::size_t chunk = 0; chunk < c.chunks.size(); ++chunk) {
            EXPECT_EQ(mayStartIn(chunk, c.piece), c.chunks[chunk]) << c.piece << " in " << chunk;
        }
    }
    EXPECT_EQ(grams.bytes(), 3u * (1 << 14) * 8);
    grams.clear();
    EXPECT_EQ(grams.bytes(), 0u);
    EXPECT_FALSE(mayStartIn(0, "ann.lee"));
    // Added again a step at a time, each step's grams reaching past its end.
    for (std::size_t begin = 0; begin + ChunkGrams::kLongest <= text.size(); begin += 3) {
        grams.add(text, begin, std::min(begin + 3, text.size() - ChunkGrams::kLongest + 1));
    }
    EXPECT_TRUE(mayStartIn(0, "lee@mail.ex"));
    EXPECT_TRUE(mayStartIn(2, "1.orgq"));
    EXPECT_FALSE(mayStartIn(1, "ann.lee"));
}

// A flood of short absent pieces: where the filters of grams of five and six tell the parts of
// chunks apart, no part is searched and no column is made; where they are full (one word a
// part), every part passes, its searches soon read the text many times over, and the columns
// answer from then on. The answers are those of the plain search either way.
TEST(PieceIndex, ColumnsBeginOnlyOnceSearchesOfPartsThatPassReadTheTextManyTimes) {
    std::string text;
    for (int i = 0; i < 6000; ++i) text += "ann" + std::to_string(i * 7) + ".lee@mail.example,";
    const auto count = [&](std::size_t blocks) {
        return (text.size() + blocks * 16 - 1) / (blocks * 16);
    };
    const std::size_t chunks = count(PieceIndex::kBlocksPerChunk);
    const std::size_t parts = count(PieceIndex::kBlocksPerPart);
    for (const std::size_t gramWords : {std::size_t{1} << 14, std::size_t{1}}) {
        PieceIndex index({.block = 16, .overlap = 8, .searchedText = 0, .gramWords = gramWords});
        std::mt19937_64 rng(5);
        for (int question = 0; question < 2000; ++question) {
            std::string piece = "Z";
            for (int i = 0; i < 4 + question % 2; ++i) piece += "0123456789q"[rng() % 11];
            ASSERT_EQ(index.contains(text, piece), text.find(piece) != std::string::npos)
                << piece << ", " << gramWords << " words";
        }
        const std::size_t gramBytes = parts * gramWords * 8;
        if (gramWords > 1) {
            EXPECT_EQ(index.bytes(), gramBytes) << "columns begun";
        } else {
            EXPECT_EQ(index.bytes(), gramBytes + chunks * PieceIndex::kRows * 256) << "no columns";
        }
    }
}

// Columns begun late catch up 16 KiB a question while the filters of grams of five and six
// are ahead of them; blocks of 16 make chunks of 32 KiB, in parts of 8 KiB. The third question
// finds the columns at the end of chunk 0, short of the last gram of four of a piece that
// starts in its last part, so the part is searched, up to the piece's end past the chunk's.
TEST(PieceIndex, APieceAtTheEndOfAChunkIsFoundWhileTheColumnsCatchUp) {
    const std::size_t chunkEnd = 2048 * 16;
    std::string text(chunkEnd - 4, 'a');
    text += "qwerty12";
    text.resize(40000, 'a');
    PieceIndex index(
        {.block = 16, .overlap = 8, .catchUp = 16384, .searchedText = 0, .partSearches = 0});
    EXPECT_TRUE(index.contains(text, "aaaaa"));  // a search of chunk 0: the columns begin
    EXPECT_TRUE(index.contains(text, "aaaaa"));
    EXPECT_TRUE(index.contains(text, "qwerty12"));
    EXPECT_FALSE(index.contains(text, "qwerty13"));
}

}  // namespace
