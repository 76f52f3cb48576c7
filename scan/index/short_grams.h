#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quarnel {

// Grams of address characters as numbers: each character's code (1 to 66, in byte order; 0
// for any other character) is a base-67 digit.
inline constexpr std::uint32_t kGramSymbols = 67;
std::uint32_t gramCode(char c);
std::uint64_t gramNumber(std::string_view gram);

// The numbers of the grams of one to four characters that end at the character pushed last:
// grams[n - 1] for n characters, or kNoGram when the run of address characters is shorter.
struct GramRoll {
    static constexpr std::uint64_t kNoGram = ~std::uint64_t{0};
    std::array<std::uint64_t, 4> grams = {kNoGram, kNoGram, kNoGram, kNoGram};

    void push(char c);
};

// Exact bitmaps of every gram of one to four address characters added: 67 + 67^2 + 67^3 +
// 67^4 bits, 2.6 MB of address space taken by the first add, whose pages the system zeroes
// as they are first touched, and given back by clear().
class ShortGrams {
public:
    static constexpr std::size_t kLongest = 4;

    void clear() { bits_.reset(); }
    // Sets the bits of the grams that start in text[begin, end); they may end up to three
    // characters after it.
    void add(std::string_view text, std::size_t begin, std::size_t end);
    // Whether the gram, of one to kLongest address characters, was added.
    bool holds(std::string_view gram) const;
    std::size_t bytes() const;

private:
    struct Release {
        void operator()(std::uint64_t* bits) const;
    };
    std::unique_ptr<std::uint64_t[], Release> bits_;
};

}  // namespace quarnel
