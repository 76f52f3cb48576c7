#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace quarnel {

// For each chunk of a growing text, a filter of the grams of five and of six address
// characters that start in the chunk or in the overlap characters after it: a question reads
// one word of each chunk per gram, so a short piece absent from a chunk is told apart there,
// where the filters of its blocks, which know only grams of four, pass it in many blocks.
//
// The grams that start at one place set bits in one word, the word of the gram of five there:
// three bits for it, two for the gram of six. With d5 and d6 distinct grams of five and six in
// a chunk of w words, a bit is set with probability about p = 1 - e^(-(3 d5 + 2 d6) / 64w), and
// a gram of five absent from the chunk passes with about p^3, one of six with p^2. A piece of
// five characters tests its one gram of five, a longer one its grams of six and of five at
// offsets 0 to overlap. Every gram of a chunk is in its filter, so a chunk that fails holds no
// occurrence that starts in it; a pass says nothing.
//
// Space: words * 8 bytes a chunk, made as the text reaches it, all of it given back by clear().
class ChunkGrams {
public:
    static constexpr std::size_t kShortest = 5;
    static constexpr std::size_t kLongest = 6;
    static constexpr std::size_t kMaxOverlap = 64;
    static constexpr std::size_t kMaxProbes = 2 * (kMaxOverlap + 1);  // both lengths, 0 to 64

    // The word and the two bits of one gram of a piece.
    struct Probe {
        std::size_t word;
        std::uint64_t bits;
    };

    // chunkChars characters a chunk, overlap characters after it (at most chunkChars and
    // kMaxOverlap), words 64-bit words in each chunk's filter, at most maxChunks chunks.
    ChunkGrams(std::size_t chunkChars, std::size_t overlap, std::size_t words,
               std::size_t maxChunks);
    ~ChunkGrams();
    ChunkGrams(const ChunkGrams&) = delete;
    ChunkGrams& operator=(const ChunkGrams&) = delete;

    // Only while no other thread adds or asks.
    void clear();
    // Adds the grams that start in text[begin, end) and in the first maxChunks chunks: text
    // holds the characters of the longest, so end is at most text.size() - kLongest + 1. One thread
    // adds at a time; others may ask meanwhile.
    void add(std::string_view text, std::size_t begin, std::size_t end);

    // The probes of a piece of kShortest characters or more, into out; returns how many: its
    // grams of six and of five at offsets 0 to overlap.
    std::size_t probesOf(std::string_view piece, std::span<Probe, kMaxProbes> out) const;
    // Whether every probe is set in the chunk's filter; a chunk not made yet holds nothing. The
    // probe that fails is moved to the front: a gram absent from one chunk is mostly absent
    // from the next.
    bool mayStartIn(std::size_t chunk, std::span<Probe> probes) const;

    std::size_t bytes() const;

private:
    std::uint64_t* chunkWords(std::size_t chunk);
    std::size_t wordOf(std::uint64_t fiveHash) const;
    static std::uint64_t fiveBits(std::uint64_t fiveHash);
    static std::uint64_t sixBits(std::uint64_t sixHash);
    static void set(std::uint64_t* words, const Probe& probe);

    std::size_t chunkChars_;
    std::size_t overlap_;
    std::size_t words_;
    std::size_t maxChunks_;
    std::atomic<std::size_t> made_{0};  // published (release) after the chunk is allocated
    std::unique_ptr<std::unique_ptr<std::uint64_t[]>[]> chunks_;
};

}  // namespace quarnel
