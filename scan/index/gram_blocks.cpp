#include "scan/index/gram_blocks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <new>

#include "scan/index/hashing.h"

namespace quarnel {
namespace {

// Grams are made of the address characters, numbered from 1; 0 is any other.
constexpr std::uint32_t kSymbols = 67;
constexpr std::array<std::uint8_t, 256> makeGramCodes() {
    std::array<std::uint8_t, 256> codes{};
    std::uint8_t next = 1;
    for (int c = 'A'; c <= 'Z'; ++c) codes[c] = next++;
    for (int c = 'a'; c <= 'z'; ++c) codes[c] = next++;
    for (int c = '0'; c <= '9'; ++c) codes[c] = next++;
    for (char c : {'.', '-', '_', '@'}) codes[static_cast<unsigned char>(c)] = next++;
    return codes;
}
constexpr std::array<std::uint8_t, 256> kGramCodes = makeGramCodes();

std::uint32_t codeOf(char c) {
    return kGramCodes[static_cast<unsigned char>(c)];
}

// The numbers of the grams of one to four characters that end at the character pushed last:
// grams[n - 1] for n characters, or kNoGram when the run of gram characters is shorter.
struct GramRoll {
    static constexpr std::uint64_t kNoGram = ~std::uint64_t{0};
    std::array<std::uint64_t, 4> grams = {kNoGram, kNoGram, kNoGram, kNoGram};

    void push(char c) {
        const std::uint32_t code = codeOf(c);
        if (code == 0) {
            grams.fill(kNoGram);
            return;
        }
        for (std::size_t n = 4; n > 1; --n) {
            grams[n - 1] = grams[n - 2] == kNoGram ? kNoGram : grams[n - 2] * kSymbols + code;
        }
        grams[0] = code;
    }
};

// The bitmaps of grams of 1, 2, 3 and 4 characters, one after the other.
constexpr std::array<std::uint64_t, 5> kShortBase = {
    0, 0, kSymbols, kSymbols + kSymbols* kSymbols,
    kSymbols + kSymbols* kSymbols + kSymbols* kSymbols* kSymbols};
constexpr std::uint64_t kShortBits =
    kShortBase[4] + std::uint64_t{kSymbols} * kSymbols * kSymbols * kSymbols;

constexpr std::size_t kShortWords = (kShortBits + 63) / 64;

// A gram's number in its bitmap: its characters' codes as digits.
std::uint64_t gramNumber(std::string_view gram) {
    std::uint64_t number = 0;
    for (const char c : gram) number = number * kSymbols + codeOf(c);
    return number;
}

bool testBit(const std::uint64_t* bits, std::uint64_t i) {
    return ((bits[i >> 6] >> (i & 63)) & 1) != 0;
}
void setBit(std::uint64_t* bits, std::uint64_t i) {
    bits[i >> 6] |= std::uint64_t{1} << (i & 63);
}
void clearBit(std::uint64_t* bits, std::uint64_t i) {
    bits[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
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

// Long texts are searched with skips: a piece rarely starts at every other byte.
bool search(std::string_view text, std::string_view piece) {
    if (piece.size() > text.size()) return false;
    if (text.size() < 4096 || piece.size() < 3) return text.find(piece) != std::string_view::npos;
    const std::boyer_moore_horspool_searcher searcher(piece.begin(), piece.end());
    return std::search(text.begin(), text.end(), searcher) != text.end();
}

}  // namespace

GramBlocks::GramBlocks(std::size_t smallestBlock, std::size_t largestBlock, std::size_t overlap)
    : smallestBlock_(smallestBlock), largestBlock_(largestBlock), overlap_(overlap) {}
GramBlocks::~GramBlocks() = default;

bool GramBlocks::found(std::string_view text, std::string_view piece) const {
    searchedBytes_ += text.size();
    return search(text, piece);
}

void GramBlocks::clear() {
    started_ = false;
    searchedBytes_ = 0;
    filterBytes_ = 0;
    shortGrams_.reset();
    blocks_.clear();
    blocks_.shrink_to_fit();
}

void GramBlocks::restart(std::string_view filed, std::size_t smallestBlock,
                         std::size_t largestBlock, std::size_t overlap) {
    std::unique_ptr<std::uint64_t[], Free> shortBits = std::move(shortGrams_);
    if (shortBits) {
        // The grams of one to four characters in filed, numbered as fileBlock numbers them.
        GramRoll roll;
        for (const char c : filed) {
            roll.push(c);
            const auto& grams = roll.grams;
            for (std::size_t length = 1; length <= 4 && grams[length - 1] != GramRoll::kNoGram;
                 ++length) {
                clearBit(shortBits.get(), kShortBase[length] + grams[length - 1]);
            }
        }
    }
    clear();
    shortGrams_ = std::move(shortBits);
    smallestBlock_ = smallestBlock;
    largestBlock_ = largestBlock;
    overlap_ = overlap;
}

std::size_t GramBlocks::bytes() const {
    return (shortGrams_ ? kShortWords * sizeof(std::uint64_t) : 0) + filterBytes_;
}

std::size_t GramBlocks::nextBlockBytes() const {
    std::size_t bytes = smallestBlock_;
    while (bytes < largestBlock_ && bytes * 64 <= filedEnd()) bytes *= 2;
    return bytes;
}

void GramBlocks::file(std::string_view text, std::size_t budget) {
    if (!started_) return;
    for (std::size_t done = 0; done < budget;) {
        const std::size_t bytes = nextBlockBytes();
        if (text.size() < filedEnd() + bytes + overlap_) return;
        fileBlock(text, bytes);
        done += bytes;
    }
}

// Files the grams that start in the next block or in the overlap after it.
void GramBlocks::fileBlock(std::string_view text, std::size_t bytes) {
    if (!shortGrams_) {
        // Zeroed by the system page by page as it is touched, not all at once.
        shortGrams_.reset(static_cast<std::uint64_t*>(std::calloc(kShortWords, 8)));
        if (!shortGrams_) throw std::bad_alloc();
    }
    const int filterBitsLog = log2Of(4 * bytes);  // four bits per byte
    const std::size_t filterWords = (std::size_t{1} << filterBitsLog) / 64;
    auto filter = std::make_unique<std::uint64_t[]>(filterWords);  // all clear
    const std::size_t begin = filedEnd();
    const std::size_t end = std::min(text.size(), begin + bytes + overlap_);
    std::uint64_t* shortBits = shortGrams_.get();
    GramRoll roll;
    const auto& grams = roll.grams;
    constexpr std::uint64_t kNone = GramRoll::kNoGram;
    // Grams that end before the block's first character start before it: the run is begun
    // three characters early and grams are taken only from the block's start.
    const std::size_t from = begin >= 3 ? begin - 3 : 0;
    for (std::size_t i = from; i < end; ++i) {
        roll.push(text[i]);
        for (std::size_t length = 1; length <= 4 && i + 1 >= begin + length; ++length) {
            if (grams[length - 1] == kNone) break;
            setBit(shortBits, kShortBase[length] + grams[length - 1]);
        }
        if (grams[3] != kNone && i + 1 >= begin + 4) {
            for (const std::uint32_t bit : filterBitsOf(grams[3], filterBitsLog)) {
                setBit(filter.get(), bit);
            }
        }
    }
    filterBytes_ += filterWords * sizeof(std::uint64_t);
    blocks_.push_back({begin, begin + bytes, filterBitsLog, std::move(filter)});
}

bool GramBlocks::searchFrom(std::string_view text, std::size_t begin,
                            std::string_view piece) const {
    return begin < text.size() && found(text.substr(begin), piece);
}

// Whether a piece of 5 to overlap_ characters starts in a filed block.
bool GramBlocks::inBlocks(std::string_view text, std::string_view piece) const {
    const std::size_t grams = piece.size() - 3;
    std::vector<std::uint64_t> numbers(grams);
    for (std::size_t g = 0; g < grams; ++g) {
        numbers[g] = gramNumber(piece.substr(g, 4));
        if (!testBit(shortGrams_.get(), kShortBase[4] + numbers[g])) return false;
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

bool GramBlocks::contains(std::string_view text, std::string_view piece) const {
    if (piece.size() > overlap_ || blocks_.empty()) return found(text, piece);
    if (piece.size() <= 4) {
        if (testBit(shortGrams_.get(), kShortBase[piece.size()] + gramNumber(piece))) return true;
    } else if (inBlocks(text, piece)) {
        return true;
    }
    // Occurrences that start in the unfiled tail.
    return searchFrom(text, filedEnd(), piece);
}

}  // namespace quarnel
