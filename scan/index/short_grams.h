#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quarnel {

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
