#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "scan/index/short_grams.h"

namespace quarnel {

// Answers "does this piece occur anywhere in the text?" for pieces of address characters, in
// a few bits per text byte. It is asked the pieces the address tries cannot take: those
// without "@", which may lie anywhere inside any address, and those that end at it.
//
// Example. In "ann.lee@mail.example,bob@web.de" the pieces "nn.le", "ail" and "web" occur,
// "ann.bob" does not.
//
// The text is cut into blocks, each a power of two of bytes about a sixty-fourth of the text
// indexed before it (at least kSmallestBlock, at most kLargestBlock), so that the blocks a piece
// tests and the tail it searches both stay short while the text grows. Each block keeps a small
// Bloom filter of the four-character grams that start in it or in the kOverlap bytes after it, and
// the whole text keeps exact bitmaps of every gram of one to four characters. A piece of up
// to four characters is answered by its bitmap; a longer one is looked for only in the blocks
// whose filter holds all its grams, and a block is searched only from where the piece could
// start. Every "found" is a match in the text, so answers are exact; filters only skip work.
//
// Indexing is lazy and stepped: nothing is built until the first piece is asked, and then at
// most a given number of bytes per call, so a large text is taken in over many calls. What
// is not indexed yet (the tail) is searched directly.
//
// Cost: about 0.5 byte per text byte for the filters, 2.4 MB for the bitmaps; per piece one
// bitmap look per gram, about one filter look per block, and a search of the few blocks whose
// filter passes by chance (with 4 bits per gram, fewer than one in six per gram of the piece).
class GramBlocks {
public:
    static constexpr std::size_t kSmallestBlock = std::size_t{1} << 12;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 18;
    static constexpr std::size_t kOverlap = 4096;

    // Block sizes: powers of two of at least 16; all three are smaller in tests.
    explicit GramBlocks(std::size_t smallestBlock = kSmallestBlock,
                        std::size_t largestBlock = kLargestBlock, std::size_t overlap = kOverlap);
    ~GramBlocks();
    GramBlocks(const GramBlocks&) = delete;
    GramBlocks& operator=(const GramBlocks&) = delete;

    void clear();

    bool started() const { return started_; }
    // Starts indexing: from now on, advance() takes in the text.
    void start() { started_ = true; }

    // Indexes up to about budget bytes of the text's tail not indexed yet; only whole blocks, and
    // only blocks whose overlap has been written, so the text must only grow between calls (or be
    // cleared together with this index).
    void advance(std::string_view text, std::size_t budget);

    // Exactly text.find(piece) != npos for a non-empty piece of address characters. Not const:
    // it counts the bytes it searched.
    bool contains(std::string_view text, std::string_view piece);

    // Bytes of text searched so far by contains(): what pieces have cost beyond the filters.
    std::uint64_t searchedBytes() const { return searchedBytes_; }

    // Where the tail not indexed yet begins.
    std::size_t indexedEnd() const { return blocks_.empty() ? 0 : blocks_.back().end; }
    std::size_t bytes() const;

private:
    // Bytes [begin, end) of the text, and a filter of 2^filterBitsLog bits.
    struct Block {
        std::size_t begin;
        std::size_t end;
        int filterBitsLog;
        std::unique_ptr<std::uint64_t[]> filter;
    };

    std::size_t nextBlockBytes() const;
    void addBlock(std::string_view text, std::size_t bytes);
    bool searchFrom(std::string_view text, std::size_t begin, std::string_view piece);
    bool found(std::string_view text, std::string_view piece);
    bool inBlocks(std::string_view text, std::string_view piece);

    std::size_t smallestBlock_;
    std::size_t largestBlock_;
    std::size_t overlap_;
    bool started_ = false;
    std::size_t filterBytes_ = 0;
    std::uint64_t searchedBytes_ = 0;
    ShortGrams shortGrams_;
    std::vector<Block> blocks_;
};

}  // namespace quarnel
