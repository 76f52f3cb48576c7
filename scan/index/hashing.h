#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quarnel::hashing {

// Every hash the indexes make, in one place. None of them is trusted alone: each index
// checks what a hash finds against the text or an exact key.

// 2^64 divided by the golden ratio, odd: a start value, and a multiplier that spreads
// consecutive numbers over all 64 bits, one to one.
inline constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
// 2^32 divided by the golden ratio, odd: the same for numbers that stay below 2^32.
inline constexpr std::uint32_t kGolden32 = 0x9E3779B1u;
// The multipliers of MurmurHash3's finaliser.
inline constexpr std::uint64_t kMurmur1 = 0xFF51AFD7ED558CCDULL;
inline constexpr std::uint64_t kMurmur2 = 0xC4CEB9FE1A85EC53ULL;

// A number spread over 64 bits, one to one.
constexpr std::uint64_t spread(std::uint64_t number) {
    return (number + 1) * kGolden;
}

// A string's hash one character longer. The top bits are the mixed ones: a multiplication
// carries every character upwards.
constexpr std::uint64_t step(std::uint64_t hash, char c) {
    return (hash + static_cast<unsigned char>(c) + 1) * kMurmur1;
}

// Bytes hashed whole, eight a step.
inline std::uint64_t ofBytes(std::string_view bytes) {
    std::uint64_t hash = kGolden ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * kMurmur1;
        hash ^= hash >> 32;
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, bytes.data() + i, bytes.size() - i);
    hash = (hash ^ rest) * kMurmur2;
    hash ^= hash >> 29;
    return hash;
}

// One to one on the low 40 bits: each step (a shift-xor, a multiplication by an odd number
// modulo 2^40) can be undone, so the mixed key gives back the key.
constexpr std::uint64_t mix40(std::uint64_t key) {
    constexpr std::uint64_t kMask = (std::uint64_t{1} << 40) - 1;
    key &= kMask;
    key ^= key >> 21;
    key = (key * 0xD6E8FEB86659FD93ULL) & kMask;
    key ^= key >> 19;
    key = (key * kMurmur1) & kMask;
    key ^= key >> 20;
    return key;
}

}  // namespace quarnel::hashing
