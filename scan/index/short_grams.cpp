#include "scan/index/short_grams.h"

#include <algorithm>
#include <new>

#include "scan/address_chars.h"

namespace quarnel {
namespace {

constexpr std::array<std::uint8_t, 256> makeCodes() {
    std::array<std::uint8_t, 256> codes{};
    std::uint8_t next = 1;
    for (int c = 0; c < 256; ++c) {
        if (isAddressChar(static_cast<char>(c))) codes[c] = next++;
    }
    return codes;
}
constexpr std::array<std::uint8_t, 256> kCodes = makeCodes();
static_assert(kCodes['z'] == kGramSymbols - 1, "66 address characters");

// The bitmaps of grams of 1, 2, 3 and 4 characters, one after the other.
constexpr std::uint64_t kOne = kGramSymbols;
constexpr std::uint64_t kTwo = kOne * kOne;
constexpr std::uint64_t kThree = kTwo * kOne;
constexpr std::array<std::uint64_t, 5> kBase = {0, 0, kOne, kOne + kTwo, kOne + kTwo + kThree};
constexpr std::uint64_t kBits = kBase[4] + kThree * kOne;
constexpr std::size_t kWords = (kBits + 63) / 64;

}  // namespace

std::uint32_t gramCode(char c) {
    return kCodes[static_cast<unsigned char>(c)];
}

std::uint64_t gramNumber(std::string_view gram) {
    std::uint64_t number = 0;
    for (const char c : gram) number = number * kGramSymbols + gramCode(c);
    return number;
}

void GramRoll::push(char c) {
    const std::uint32_t code = gramCode(c);
    if (code == 0) {
        grams.fill(kNoGram);
        return;
    }
    for (std::size_t n = 4; n > 1; --n) {
        grams[n - 1] = grams[n - 2] == kNoGram ? kNoGram : grams[n - 2] * kGramSymbols + code;
    }
    grams[0] = code;
}

void ShortGrams::file(std::string_view text, std::size_t begin, std::size_t end) {
    if (!bits_) {
        bits_.reset(static_cast<std::uint64_t*>(std::calloc(kWords, sizeof(std::uint64_t))));
        if (!bits_) throw std::bad_alloc();
    }
    GramRoll roll;
    const std::size_t rollEnd = std::min(text.size(), end + kLongest - 1);
    for (std::size_t i = begin; i < rollEnd; ++i) {
        roll.push(text[i]);
        // The roll begins at begin, so no gram reaches before it.
        for (std::size_t length = 1; length <= kLongest; ++length) {
            if (roll.grams[length - 1] == GramRoll::kNoGram) break;
            if (i + 1 - length >= end) continue;
            const std::uint64_t bit = kBase[length] + roll.grams[length - 1];
            bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
    }
}

void ShortGrams::unfile(std::string_view text) {
    if (!bits_) return;
    GramRoll roll;
    for (const char c : text) {
        roll.push(c);
        for (std::size_t length = 1;
             length <= kLongest && roll.grams[length - 1] != GramRoll::kNoGram; ++length) {
            const std::uint64_t bit = kBase[length] + roll.grams[length - 1];
            bits_[bit >> 6] &= ~(std::uint64_t{1} << (bit & 63));
        }
    }
}

bool ShortGrams::holds(std::string_view gram) const {
    if (!bits_) return false;
    const std::uint64_t bit = kBase[gram.size()] + gramNumber(gram);
    return ((bits_[bit >> 6] >> (bit & 63)) & 1) != 0;
}

std::size_t ShortGrams::bytes() const {
    return bits_ ? kWords * sizeof(std::uint64_t) : 0;
}

}  // namespace quarnel
