#include "scan/index/piece_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "scan/address_chars.h"
#include "scan/index/hashing.h"
#include "scan/index/text_search.h"

namespace quarnel {
namespace {

constexpr std::size_t kGram = 4;

// The two rows, of 2^rowBits, of the four-character gram at text, from two ends of one product
// of its bytes.
std::array<std::uint32_t, 2> rowsOf(const char* text, int rowBits) {
    std::uint32_t gram = 0;
    std::memcpy(&gram, text, kGram);
    const std::uint64_t h = hashing::spread(gram);
    return {static_cast<std::uint32_t>(h >> (64 - rowBits)),
            static_cast<std::uint32_t>((h >> 20) & ((std::uint64_t{1} << rowBits) - 1))};
}

// How many grams start wholly inside the text.
std::size_t wholeGrams(std::string_view text, std::size_t length) {
    return text.size() >= length ? text.size() - length + 1 : 0;
}

}  // namespace

// One block's bit in every row of its chunk.
struct PieceIndex::Column {
    std::uint64_t* words;
    std::uint64_t bit;

    void set(const std::array<std::uint32_t, 2>& rows) const {
        for (const std::uint32_t row : rows) words[row * kWordsPerRow] |= bit;
    }
};

void PieceIndex::clear() {
    started_ = false;
    gramsAdded_ = 0;
    chunks_.clear();
    chunks_.shrink_to_fit();
    shortSearched_ = 0;
    shortBegun_ = false;
    shortEnd_ = 0;
    shortGrams_.clear();
}

std::size_t PieceIndex::bytes() const {
    return chunks_.size() * chunkWords() * sizeof(std::uint64_t) + shortGrams_.bytes();
}

void PieceIndex::advance(std::string_view text, std::size_t budget) {
    if (!started_) return;
    const std::size_t end = std::min(wholeGrams(text, kGram), gramsAdded_ + budget);
    if (end > gramsAdded_) addGrams(text, gramsAdded_, end);
    gramsAdded_ = std::max(gramsAdded_, end);
    if (shortBegun_) advanceShortGrams(text, budget);
}

PieceIndex::Column PieceIndex::column(std::size_t block) {
    const std::size_t chunk = block / kBlocksPerChunk;
    while (chunks_.size() <= chunk) {
        chunks_.push_back(std::make_unique<std::uint64_t[]>(chunkWords()));  // all clear
    }
    const std::size_t inChunk = block % kBlocksPerChunk;
    return {chunks_[chunk].get() + inChunk / 64, std::uint64_t{1} << (inChunk % 64)};
}

// Sets the rows of the grams that start in text[begin, end) in the column of the block they
// start in, and of the block before when they start in its overlap. Only grams of four address
// characters: no piece holds another, and each would fill rows.
void PieceIndex::addGrams(std::string_view text, std::size_t begin, std::size_t end) {
    std::size_t run = 0;  // address characters ending at text[i + kGram - 1], at most kGram
    for (std::size_t i = begin; i < begin + kGram - 1; ++i) {
        run = isAddressChar(text[i]) ? run + 1 : 0;
    }
    for (std::size_t i = begin; i < end;) {
        const std::size_t block = i / block_;
        const std::size_t blockEnd = std::min(end, (block + 1) * block_);
        const Column here = column(block);
        const Column before = block > 0 ? column(block - 1) : here;
        const std::size_t overlapEnd = block > 0 ? block * block_ + overlap_ : 0;
        for (; i < blockEnd; ++i) {
            run = isAddressChar(text[i + kGram - 1]) ? std::min(run + 1, kGram) : 0;
            if (run < kGram) continue;
            const auto rows = rowsOf(text.data() + i, rowBits_);
            here.set(rows);
            if (i < overlapEnd) before.set(rows);
        }
    }
}

// The bitmaps cover the grams that start wholly inside the text before shortEnd_.
void PieceIndex::advanceShortGrams(std::string_view text, std::size_t budget) {
    const std::size_t end = std::min(wholeGrams(text, ShortGrams::kLongest), shortEnd_ + budget);
    if (end <= shortEnd_) return;
    shortGrams_.add(text, shortEnd_, end);
    shortEnd_ = end;
}

// The row that leaves no block of a chunk is moved to the front: a gram rare in one stretch of
// the text is mostly rare in the next, so the next chunk is left after fewer rows.
bool PieceIndex::inChunk(std::size_t chunk, std::vector<std::uint32_t>& rows, std::string_view text,
                         std::string_view piece) const {
    const std::uint64_t* bits = chunks_[chunk].get();
    std::array<std::uint64_t, kWordsPerRow> left;
    left.fill(~std::uint64_t{0});
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        std::uint64_t any = 0;
        for (std::size_t w = 0; w < kWordsPerRow; ++w) {
            left[w] &= bits[*row * kWordsPerRow + w];
            any |= left[w];
        }
        if (any == 0) {
            std::rotate(rows.begin(), row, row + 1);
            return false;
        }
    }
    for (std::size_t w = 0; w < kWordsPerRow; ++w) {
        for (std::uint64_t word = left[w]; word != 0; word &= word - 1) {
            const std::size_t block =
                chunk * kBlocksPerChunk + w * 64 + static_cast<std::size_t>(std::countr_zero(word));
            const std::size_t begin = block * block_;
            if (textHolds(text.substr(begin, block_ + piece.size() - 1), piece)) return true;
        }
    }
    return false;
}

// Whether the piece starts in a block whose column holds the rows of its grams at offsets 0 to
// reach: first one row of each gram, then the other, as grams further apart are less alike.
bool PieceIndex::inBlocks(std::string_view text, std::string_view piece, std::size_t reach) const {
    std::vector<std::uint32_t> rows(2 * (reach + 1));
    for (std::size_t g = 0; g <= reach; ++g) {
        const auto both = rowsOf(piece.data() + g, rowBits_);
        rows[g] = both[0];
        rows[reach + 1 + g] = both[1];
    }
    for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk) {
        if (inChunk(chunk, rows, text, piece)) return true;
    }
    return false;
}

bool PieceIndex::shortPiece(std::string_view text, std::string_view piece) {
    if (!shortBegun_ && shortSearched_ > kShortSearches * text.size()) shortBegun_ = true;
    if (!shortBegun_) {
        const std::size_t found = text.find(piece);
        shortSearched_ += found == std::string_view::npos ? text.size() : found + piece.size();
        return found != std::string_view::npos;
    }
    advanceShortGrams(text, catchUp_);
    if (shortGrams_.holds(piece)) return true;
    // Occurrences that start where the bitmaps do not reach yet.
    return textHolds(text.substr(shortEnd_), piece);
}

bool PieceIndex::contains(std::string_view text, std::string_view piece) {
    started_ = true;
    if (piece.size() < kFiltered) return shortPiece(text, piece);
    advance(text, catchUp_);
    const std::size_t reach = std::min(piece.size() - kGram, overlap_);
    if (inBlocks(text, piece, reach)) return true;
    // Occurrences that start so late that a gram tested is not added yet.
    const std::size_t from = gramsAdded_ > reach ? gramsAdded_ - reach : 0;
    return textHolds(text.substr(std::min(from, text.size())), piece);
}

}  // namespace quarnel
