#pragma once

#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quarnel::bench {

// The i-th value of a fixed shuffle of [0, range): distinct for distinct i below range, so
// the families make distinct candidates without keeping a set. The multiplier is a prime
// that shares no factor with any range used here.
inline std::uint64_t shuffled(std::uint64_t i, std::uint64_t range) {
    constexpr std::uint64_t kMultiplier = 2654435761ULL;
    if (i >= range || i >= (std::uint64_t{1} << 32) || std::gcd(kMultiplier, range) != 1) {
        throw std::logic_error("shuffled: index out of range or range not coprime");
    }
    return (i * kMultiplier % range + range / 3) % range;
}

// value written in the given alphabet, most significant digit first, padded to width.
inline std::string fixedWidth(std::uint64_t value, std::size_t width, std::string_view alphabet) {
    std::string text(width, alphabet[0]);
    for (std::size_t i = width; i > 0 && value > 0; --i) {
        text[i - 1] = alphabet[value % alphabet.size()];
        value /= alphabet.size();
    }
    return text;
}

inline constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kDigits = "0123456789";
inline constexpr std::string_view kAlnum =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Powers for the ranges above: range of `width` characters of an alphabet of `size`.
inline constexpr std::uint64_t rangeOf(std::uint64_t size, int width) {
    std::uint64_t range = 1;
    for (int i = 0; i < width; ++i) range *= size;
    return range;
}

}  // namespace quarnel::bench
