#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quarnel {

// Answers "does this piece occur anywhere in the text?" for pieces of address characters
// without "@", which may lie anywhere inside any address, in a few bits per text byte.
//
// Example. In "ann.lee@mail.example,bob@web.de" the pieces "nn.le", "ail" and "web" occur,
// "ann.bob" does not.
//
// The text is cut into blocks of kBlockBytes at fixed offsets. Each block keeps a small Bloom
// filter of the four-character grams that start in it or in the kOverlap bytes after it, and
// the whole text keeps exact bitmaps of every gram of one to four characters. A piece of up
// to four characters is answered by its bitmap; a longer one is looked for only in the blocks
// whose filter holds all its grams, and a block is searched only from where the piece could
// start. Every "found" is a match in the text, so answers are exact; filters only skip work.
//
// Filing is lazy and stepped: nothing is built until the first piece is asked, and then at
// most a given number of bytes per call, so a large text is taken in over many calls. What
// is not filed yet (the tail) is searched directly.
//
// Cost: about 0.5 byte per text byte for the filters, 2.4 MB for the bitmaps; per piece one
// bitmap look per gram, about one filter look per block, and a search of the few blocks whose
// filter passes by chance (with 4 bits per gram, fewer than one in six per gram of the piece).
class GramBlocks {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 18;
    static constexpr std::size_t kOverlap = 4096;

    // blockBytes: a power of two of at least 16; both are smaller in tests.
    explicit GramBlocks(std::size_t blockBytes = kBlockBytes, std::size_t overlap = kOverlap);
    ~GramBlocks();
    GramBlocks(const GramBlocks&) = delete;
    GramBlocks& operator=(const GramBlocks&) = delete;

    void clear();

    bool started() const { return started_; }
    // Starts filing: from now on, file() takes in the text.
    void start() { started_ = true; }

    // Files up to about budget bytes of the text's unfiled part; only whole blocks, and only
    // blocks whose overlap has been written, so the text must only grow between calls (or be
    // cleared together with this index).
    void file(std::string_view text, std::size_t budget);

    // Exactly text.find(piece) != npos for a non-empty piece of address characters without "@".
    bool contains(std::string_view text, std::string_view piece) const;

    // Where the unfiled tail begins.
    std::size_t filedEnd() const { return blocks_.size() * blockBytes_; }
    std::size_t bytes() const;

private:
    void fileBlock(std::string_view text);
    std::size_t filterWords() const { return (std::size_t{1} << filterBitsLog_) / 64; }
    std::array<std::uint32_t, 2> filterBitsOf(std::uint64_t gram) const;
    bool searchFrom(std::string_view text, std::size_t begin, std::string_view piece) const;
    bool inBlocks(std::string_view text, std::string_view piece) const;

    std::size_t blockBytes_;
    std::size_t overlap_;
    int filterBitsLog_;  // four bits per block byte
    bool started_ = false;
    std::vector<std::uint64_t> shortGrams_;  // bitmaps of grams of 1 to 4 characters
    std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;
};

}  // namespace quarnel
