#include "scan/index/short_grams.h"

#include <algorithm>
#include <array>
#include <new>

#include "scan/address_chars.h"
#include "scan/index/address_space.h"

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
// Grams of address characters as numbers: each character's code (1 to 66, in byte order; 0 for
// any other character) is a base-67 digit.
constexpr std::uint32_t kGramSymbols = 67;
static_assert(kCodes['z'] == kGramSymbols - 1, "66 address characters");

// The bitmaps of grams of 1, 2, 3 and 4 characters, one after the other.
constexpr std::uint64_t kOne = kGramSymbols;
constexpr std::uint64_t kTwo = kOne * kOne;
constexpr std::uint64_t kThree = kTwo * kOne;
constexpr std::array<std::uint64_t, 5> kBase = {0, 0, kOne, kOne + kTwo, kOne + kTwo + kThree};
constexpr std::uint64_t kBits = kBase[4] + kThree * kOne;
constexpr std::size_t kWords = (kBits + 63) / 64;

constexpr std::size_t kBytes = kWords * sizeof(std::uint64_t);

// Pages the system gives zeroed as they are first touched and takes back at once: an index
// that adds a few characters touches a few pages, not all 2.6 MB.
std::uint64_t* zeroPages() {
    char* const pages = address_space::reserve(kBytes);
    if (pages == nullptr) throw std::bad_alloc();
    if (!address_space::commit(pages, kBytes)) {
        address_space::release(pages, kBytes);
        throw std::bad_alloc();
    }
    return reinterpret_cast<std::uint64_t*>(pages);
}

std::uint32_t gramCode(char c) {
    return kCodes[static_cast<unsigned char>(c)];
}

std::uint64_t gramNumber(std::string_view gram) {
    std::uint64_t number = 0;
    for (const char c : gram) number = number * kGramSymbols + gramCode(c);
    return number;
}

// The numbers of the grams of one to four characters that end at the character pushed last:
// grams[n - 1] for n characters, or kNoGram when the run of address characters is shorter.
struct GramRoll {
    static constexpr std::uint64_t kNoGram = ~std::uint64_t{0};
    std::array<std::uint64_t, 4> grams = {kNoGram, kNoGram, kNoGram, kNoGram};

    void push(char c);
};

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

}  // namespace

void ShortGrams::Release::operator()(std::uint64_t* bits) const {
    address_space::release(reinterpret_cast<char*>(bits), kBytes);
}

void ShortGrams::add(std::string_view text, std::size_t begin, std::size_t end) {
    if (!bits_) bits_.reset(zeroPages());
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

bool ShortGrams::holds(std::string_view gram) const {
    if (!bits_) return false;
    const std::uint64_t bit = kBase[gram.size()] + gramNumber(gram);
    return ((bits_[bit >> 6] >> (bit & 63)) & 1) != 0;
}

std::size_t ShortGrams::bytes() const {
    return bits_ ? kBytes : 0;
}

}  // namespace quarnel
