#pragma once

#include <array>
#include <cstdint>

namespace quarnel {

// Addresses are recognised on bytes: every byte outside ASCII is a non-address character,
// so no decoding is needed. One 256-entry table answers both classes in a single load.
namespace detail {

inline constexpr std::uint8_t kAddressBit = 1;
inline constexpr std::uint8_t kEndBit = 2;

constexpr std::array<std::uint8_t, 256> makeCharClasses() {
    std::array<std::uint8_t, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kAddressBit | kEndBit;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kAddressBit | kEndBit;
    for (int c = '0'; c <= '9'; ++c) table[c] = kAddressBit | kEndBit;
    for (char c : {'@', '.', '-', '_'}) table[static_cast<unsigned char>(c)] = kAddressBit;
    return table;
}

inline constexpr std::array<std::uint8_t, 256> kCharClasses = makeCharClasses();

}  // namespace detail

// A-Z, a-z, 0-9, "@", ".", "-" and "_".
constexpr bool isAddressChar(char c) {
    return (detail::kCharClasses[static_cast<unsigned char>(c)] & detail::kAddressBit) != 0;
}

// A-Z, a-z and 0-9: the characters an address may begin and end with.
constexpr bool isEndChar(char c) {
    return (detail::kCharClasses[static_cast<unsigned char>(c)] & detail::kEndBit) != 0;
}

}  // namespace quarnel
