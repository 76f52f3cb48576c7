#include "scan/index/gram_blocks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "scan/index/hashing.h"
#include "scan/index/text_search.h"

namespace quarnel {
namespace {

bool testBit(const std::uint64_t* bits, std::uint64_t i) {
    return ((bits[i >> 6] >> (i & 63)) & 1) != 0;
}
void setBit(std::uint64_t* bits, std::uint64_t i) {
    bits[i >> 6] |= std::uint64_t{1} << (i & 63);
}

int log2Of(std::size_t power) {
    int log = 0;
    while ((std::size_t{1} << log) < power) ++log;
    return log;
}

// Two bits of a block's filter per gram, from two ends of one product.
std::array<std::uint32_t, 2> filterBitsOf(std::uint64_t gram, int filterBitsLog) {
    const std::uint64_t h = hashing::spread(gram);
    const std::uint64_t mask = (std::uint64_t{1} << filterBitsLog) - 1;
    return {static_cast<std::uint32_t>(h >> (64 - filterBitsLog)),
            static_cast<std::uint32_t>((h >> 16) & mask)};
}

}  // namespace

GramBlocks::GramBlocks(std::size_t smallestBlock, std::size_t largestBlock, std::size_t overlap)
    : smallestBlock_(smallestBlock), largestBlock_(largestBlock), overlap_(overlap) {}
GramBlocks::~GramBlocks() = default;

bool GramBlocks::found(std::string_view text, std::string_view piece) {
    searchedBytes_ += text.size();
    return textHolds(text, piece);
}

void GramBlocks::clear() {
    started_ = false;
    searchedBytes_ = 0;
    filterBytes_ = 0;
    shortGrams_.clear();
    blocks_.clear();
    blocks_.shrink_to_fit();
}

std::size_t GramBlocks::bytes() const {
    return shortGrams_.bytes() + filterBytes_;
}

std::size_t GramBlocks::nextBlockBytes() const {
    std::size_t bytes = smallestBlock_;
    while (bytes < largestBlock_ && bytes * 64 <= indexedEnd()) bytes *= 2;
    return bytes;
}

void GramBlocks::advance(std::string_view text, std::size_t budget) {
    if (!started_) return;
    for (std::size_t done = 0; done < budget;) {
        const std::size_t bytes = nextBlockBytes();
        if (text.size() < indexedEnd() + bytes + overlap_) return;
        addBlock(text, bytes);
        done += bytes;
    }
}

// Adds the grams that start in the next block or in the overlap after it: the short grams, and
// those of four characters into the block's filter. A piece that starts in the block is then
// let through by both, whatever the block after it holds.
void GramBlocks::addBlock(std::string_view text, std::size_t bytes) {
    const std::size_t begin = indexedEnd();
    const std::size_t end = std::min(text.size(), begin + bytes + overlap_);
    shortGrams_.add(text, begin, end);
    const int filterBitsLog = log2Of(4 * bytes);  // four bits per byte
    const std::size_t filterWords = (std::size_t{1} << filterBitsLog) / 64;
    auto filter = std::make_unique<std::uint64_t[]>(filterWords);  // all clear
    GramRoll roll;
    const std::uint64_t& gram = roll.grams[3];
    // Grams that end before the block's fourth character start before it: the run is begun
    // three characters early.
    const std::size_t from = begin >= 3 ? begin - 3 : 0;
    for (std::size_t i = from; i < end; ++i) {
        roll.push(text[i]);
        if (gram != GramRoll::kNoGram && i + 1 >= begin + 4) {
            for (const std::uint32_t bit : filterBitsOf(gram, filterBitsLog)) {
                setBit(filter.get(), bit);
            }
        }
    }
    filterBytes_ += filterWords * sizeof(std::uint64_t);
    blocks_.push_back({begin, begin + bytes, filterBitsLog, std::move(filter)});
}

bool GramBlocks::searchFrom(std::string_view text, std::size_t begin, std::string_view piece) {
    return begin < text.size() && found(text.substr(begin), piece);
}

// Whether a piece of 5 to overlap_ characters starts in an indexed block.
bool GramBlocks::inBlocks(std::string_view text, std::string_view piece) {
    const std::size_t grams = piece.size() - 3;
    std::vector<std::uint64_t> numbers(grams);
    for (std::size_t g = 0; g < grams; ++g) {
        numbers[g] = gramNumber(piece.substr(g, 4));
        if (!shortGrams_.holds(piece.substr(g, 4))) return false;
    }
    for (const Block& block : blocks_) {
        const bool maybe = std::all_of(numbers.begin(), numbers.end(), [&](std::uint64_t gram) {
            const auto bits = filterBitsOf(gram, block.filterBitsLog);
            return testBit(block.filter.get(), bits[0]) && testBit(block.filter.get(), bits[1]);
        });
        if (!maybe) continue;
        const std::size_t end = std::min(text.size(), block.end + piece.size() - 1);
        if (found(text.substr(block.begin, end - block.begin), piece)) return true;
    }
    return false;
}

bool GramBlocks::contains(std::string_view text, std::string_view piece) {
    if (piece.size() > overlap_ || blocks_.empty()) return found(text, piece);
    if (piece.size() <= 4) {
        if (shortGrams_.holds(piece)) return true;
    } else if (inBlocks(text, piece)) {
        return true;
    }
    // Occurrences that start in the tail not indexed yet.
    return searchFrom(text, indexedEnd(), piece);
}

}  // namespace quarnel
