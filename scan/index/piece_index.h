#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "scan/index/chunk_grams.h"
#include "scan/index/indexed_text_limit.h"
#include "scan/index/short_grams.h"

namespace quarnel {

// Answers "does this piece occur anywhere in the text?" for pieces of address characters, in a
// text that only grows (a list of addresses). It is asked the pieces the address tries cannot
// take: those without "@", which may lie anywhere inside any address, and those that end at it.
//
// Example. In "ann.lee@mail.example,bob@web.de" the pieces "nn.le", "ail" and "web" occur,
// "ann.bob" does not.
//
// Pieces of five characters or more, first: the text is cut into parts of kBlocksPerPart *
// kBlock characters (2 MiB, a quarter of a chunk below), and each part has a filter of its grams
// of five and of six address characters (ChunkGrams, a bit per character). A part it does not
// pass holds no occurrence that starts in it; so a piece absent from the text is mostly told so
// by a word of each part, however short the piece. A part it passes is searched, until these
// searches have read kPartSearches times the text; from then on the blocks' filters (columns)
// answer for it, in one cache line of each row they read:
//
// Pieces of five characters or more, then: the text is cut into blocks of kBlock characters,
// and each block has a filter of kRows bits (rows) that holds, for every gram of four address
// characters that starts in the block or in the kOverlap characters after it, the two rows its
// hash picks.
// A piece that starts in a block has its grams at offsets 0 to kOverlap in that block's filter,
// so a block is searched only if all their rows are set there. The filters are stored
// bit-sliced: a chunk holds kBlocksPerChunk blocks, and row r of a chunk is a line of bits
// whose bit b is row r of the chunk's block b. So a piece reads one such line per row for
// every kBlocksPerChunk blocks, and stops reading a chunk as soon as no block of it is left.
//
//   chunk c:  row 0      [ block 0 | block 1 | ... | block 2047 ]   256 bytes
//             row 1      [                                      ]
//             ...
//             row 12287  [                                      ]   3 MiB a chunk, 8 MiB of text
//
// Grams are taken in one at a time as the text grows, each into the filter of the block (and of
// the chunk) it starts in and, in an overlap, of the one before; a gram that starts in the last
// five characters of the text waits for the characters after it. Columns begun late catch up on
// their own, a step per question; a chunk they do not cover yet is searched. Where the caller's
// text never moves (useWorker()), a second core is there and the questions come far apart
// (kToldStep of text or more between them), a thread of the index's own takes the text in
// while it grows, so that the thread that asks does not; what the worker has not reached yet is
// searched. A flood of questions (kFlood in a row, each under kAskedStep of text after the one
// before) ends the worker, and the asking thread takes the text in itself, a few characters per
// question.
//
// Pieces of one to four characters: searched in the text, which finds a common one at once,
// until those searches have read kShortSearches times the text; from then on they are answered
// by exact bitmaps of every gram of one to four characters (ShortGrams), filled a step at a
// time.
//
// Every "found" is a match in the text, so the answers are exact; filters and bitmaps only skip
// work. What has not been taken in yet (when a first question comes late, kCatchUp characters
// are taken in per question) is searched directly, and so is a text under kSearchedText.
//
// Bounds, in characters. Indexing: every character is read once for the parts' filters, five
// bits set in one word for its grams of five and six; once the columns are begun, once more for
// them (from the start when they begin late), and the kOverlap after each block once more, two
// bits set per gram of four. A piece of m >= 5 characters: one word per part for each of its
// up to 2 * (kOverlap + 1) grams of five and six, until one fails; then, in a part that passes,
// either a search of the part (while the searches of all questions have read at most
// kPartSearches times the text) or at most 2 * min(m - 3, kOverlap + 1) rows of 64 bytes and
// a search of kBlock + m - 1 characters in each block whose rows all pass. A part passes an
// absent gram of five by chance with probability about p^3, one of six with p^2, where p = 1 -
// e^(-(3 d5 + 2 d6) / c) for d5 and d6 distinct grams of five and six in a part of c characters
// (ChunkGrams): a random piece of five passes a part of realistic addresses with about 0.03,
// one of ids with 0.3, a piece of six with 0.0002 and 0.04, a piece of ten hardly ever.
// In a block with d distinct grams of four (d <= kBlock + kOverlap), a row is set with probability
// 1 - e^(-2d / kRows), at most 0.49, so a gram absent from the block passes by chance with
// probability at most 0.24, and a piece of g absent grams at most 0.24^g. Plus the text not taken
// in yet: none once caught up on the asking thread, under kToldStep + kAskedStep characters and
// what the worker takes in meanwhile with a worker. A piece of up to 4: one bitmap look, or a
// search of the text until the bitmaps are begun. Space: 1/8 byte per text byte for the parts'
// filters, from the first question of five or more, in steps of a part; kRows bits per block, 3/8
// byte per text byte, once the columns are begun, in steps of a chunk; 2.6 MB of bitmaps once short
// pieces are answered by them.
class PieceIndex {
public:
    static constexpr std::size_t kBlock = 4096;
    static constexpr std::size_t kOverlap = 64;
    static constexpr std::uint32_t kRows = 12288;
    static constexpr std::size_t kBlocksPerChunk = 2048;
    static constexpr std::size_t kWordsPerRow = kBlocksPerChunk / 64;
    static_assert(kWordsPerRow * 8 == 256, "a chunk's row is four cache lines");
    // A part of a chunk has a filter of grams of five and six, and is one cache line of a row.
    static constexpr std::size_t kPartsPerChunk = 4;
    static constexpr std::size_t kBlocksPerPart = kBlocksPerChunk / kPartsPerChunk;
    static constexpr std::size_t kWordsPerPart = kWordsPerRow / kPartsPerChunk;
    static_assert(kRows == 3 * kBlock, "3 bits per character");
    // Chunks at most: enough for the longest text indexed, in blocks of kBlock.
    static constexpr std::size_t kMaxChunks = static_cast<std::size_t>(
        (kMaxIndexedText + kBlocksPerChunk * kBlock - 1) / (kBlocksPerChunk * kBlock));
    // The shortest piece the filters answer; shorter ones are searched or looked up.
    static constexpr std::size_t kFiltered = ShortGrams::kLongest + 1;
    // Until a piece of kFiltered or more is asked of a text this long, such pieces are searched
    // and nothing is indexed: a search of a shorter text costs less than clearing a chunk.
    static constexpr std::size_t kSearchedText = std::size_t{1} << 12;
    static constexpr std::uint64_t kShortSearches = 16;
    // Characters taken in by a question at most, when the index is behind: a few milliseconds.
    static constexpr std::size_t kCatchUp = std::size_t{1} << 22;
    // The worker is woken once the text is this far past what it was told, or, at a question,
    // kAskedStep: a question searches what the worker has not reached.
    static constexpr std::size_t kToldStep = std::size_t{1} << 16;
    static constexpr std::size_t kAskedStep = std::size_t{1} << 10;
    // Questions each under kAskedStep after the one before that make a flood, which this thread
    // serves itself; a question kToldStep or more after the one before starts the worker again.
    static constexpr std::size_t kFlood = 64;
    // The columns are begun once the searches of parts that the filters of grams of five and
    // six pass have read this many times the text; until then such parts are searched.
    static constexpr std::uint64_t kPartSearches = 4;

    // Smaller in tests, to make many blocks and chunks of a short text, leave the index behind
    // it, keep a chunk small and have the worker begun and ended often.
    struct Sizes {
        std::size_t block = kBlock;
        std::size_t overlap = kOverlap;  // at most block and kOverlap
        std::size_t catchUp = kCatchUp;
        std::uint32_t rows = kRows;
        std::size_t toldStep = kToldStep;
        std::size_t askedStep = kAskedStep;
        std::size_t flood = kFlood;
        std::size_t searchedText = kSearchedText;
        // Words of each part's filter of grams of five and six: a bit per character.
        std::size_t gramWords = kBlocksPerPart * kBlock / 64;
        std::uint64_t partSearches = kPartSearches;
    };

    PieceIndex();
    explicit PieceIndex(const Sizes& sizes);
    ~PieceIndex();
    PieceIndex(const PieceIndex&) = delete;
    PieceIndex& operator=(const PieceIndex&) = delete;

    // The caller's text keeps its bytes where they are until clear(): from the first question
    // on, a thread may take it in.
    void useWorker() { workerAllowed_ = true; }
    void clear();

    // Takes up to budget characters more of the text into the index (or tells the worker how far
    // the text now is), once the filters are begun. The text must only grow between calls (or
    // be cleared together with this index).
    void advance(std::string_view text, std::size_t budget);

    // Exactly text.find(piece) != npos for a non-empty piece of address characters. Not const:
    // a question may take text in, begin or end the worker, and count its search.
    bool contains(std::string_view text, std::string_view piece);

    std::size_t bytes() const;

private:
    using Chunk = std::unique_ptr<std::uint64_t[]>;  // sizes_.rows rows of kWordsPerRow words
    struct Column;
    struct Worker;

    std::size_t chunkWords() const { return kWordsPerRow * sizes_.rows; }
    bool threaded() const;
    void takeIn(std::string_view text);
    void startWorker(std::string_view text);
    void stopWorker();
    void work();
    void tell(std::string_view text, std::size_t step);
    // The grams the columns can take of a text of textSize characters: kMaxChunks chunks.
    std::size_t reachable(std::size_t textSize) const;
    std::size_t indexedTo() const;
    void addUpTo(std::string_view text, std::size_t budget);
    Column column(std::size_t block);
    void addGrams(std::string_view text, std::size_t begin, std::size_t end);
    void advanceShortGrams(std::string_view text, std::size_t budget);
    void beginColumns();
    // Whether the piece starts in text[0, from): in a part whose grams of five and six pass,
    // found by its columns where they reach, else by a search of the part.
    bool inParts(std::string_view text, std::string_view piece, std::size_t reach,
                 std::size_t from);
    std::span<std::uint32_t> rowsOfPiece(std::string_view piece, std::size_t reach,
                                         std::span<std::uint32_t, 2 * (kOverlap + 1)> held) const;
    bool searchPart(std::string_view stretch, std::string_view piece);
    template <bool kShared>
    bool inPart(std::size_t part, std::span<std::uint32_t> rows, std::string_view text,
                std::string_view piece) const;
    bool shortPiece(std::string_view text, std::string_view piece);

    Sizes sizes_;
    bool workerAllowed_ = false;
    bool started_ = false;             // the filters are begun (see kSearchedText)
    bool columnsBegun_ = false;        // see kPartSearches; set while no worker runs
    std::uint64_t partsSearched_ = 0;  // characters read by searches of parts
    std::size_t askedAt_ = 0;          // the text's size at the last question of five or more
    std::size_t closeQuestions_ = 0;   // questions in a row under askedStep after the one before
    // The filters. Only one thread adds to them: the worker while it runs, else the caller's.
    // The grams of five and six that start in text[0, gramsAdded_) are in chunkGrams_; the
    // grams of four that start in text[0, columnsAdded_) are in the columns, in the first
    // chunksMade_ chunks. Each is published (release) after what it describes. While the worker
    // runs, words are read and written as atomics, so that a question may read them as it adds.
    std::atomic<std::size_t> gramsAdded_{0};
    ChunkGrams chunkGrams_;
    std::atomic<std::size_t> columnsAdded_{0};
    std::atomic<std::size_t> chunksMade_{0};
    std::array<Chunk, kMaxChunks> chunks_;
    std::unique_ptr<Worker> worker_;
    // Short pieces, on the caller's thread alone: the characters their searches have read; the
    // bitmaps, once begun, hold the grams that start in text[0, shortEnd_).
    std::uint64_t shortSearched_ = 0;
    bool shortBegun_ = false;
    std::size_t shortEnd_ = 0;
    ShortGrams shortGrams_;
};

}  // namespace quarnel
