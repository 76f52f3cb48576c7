/*
 * Makes addresses and keeps the distinct ones in a single buffer, with a hash table of 8-byte
 * entries to find repeats. A new address is appended first and looked up in place; a repeat is cut
 * off again and another is made.
 */
#include "bench/corpus/distinct_addresses.h"

#include <bit>
#include <stdexcept>
#include <utility>

namespace quarnel::bench {
namespace {

// FNV-1a with a final mix; fixed here so the corpus is the same wherever it is made.
std::uint64_t hashOf(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ULL;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ULL;
    return h ^ (h >> 32);
}

constexpr std::size_t kAverageLength = 24;

}  // namespace

DistinctAddresses::DistinctAddresses(RandomSource& random, std::size_t expectedCount)
    : DistinctAddresses([maker = AddressMaker(random)](RandomSource& r) { return maker.next(r); },
                        expectedCount) {}

// Sized so that the expected count fits without growing: 1,000 addresses ask for 1,516 slots,
// rounded up to 2,048, and growth starts above 1,365.
DistinctAddresses::DistinctAddresses(Maker maker, std::size_t expectedCount)
    : maker_(std::move(maker)), slots_(std::bit_ceil(expectedCount * 3 / 2 + 16), 0) {
    chars_.reserve(expectedCount * kAverageLength);
    ends_.reserve(expectedCount);
}

std::string_view DistinctAddresses::operator[](std::size_t i) const {
    const std::uint64_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(chars_).substr(begin, ends_[i] - begin);
}

std::string_view DistinctAddresses::makeNew(RandomSource& random) {
    for (;;) {
        const std::size_t begin = chars_.size();
        chars_ += maker_(random);
        if (keepIfNew(begin)) return (*this)[size() - 1];
        chars_.resize(begin);
        ++repeatsDropped_;
    }
}

std::size_t DistinctAddresses::slotOf(std::string_view address, std::uint64_t hash) const {
    // Works as a remainder only because the number of slots is a power of two, which grow()
    // preserves by doubling.
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t fingerprint = hash >> 32;
    std::size_t slot = hash & mask;
    for (;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0) return slot;
        // Equal fingerprints are confirmed by comparing the text, so a hash collision never drops
        // a new address.
        if (entry >> 32 == fingerprint && (*this)[(entry & UINT32_MAX) - 1] == address) return slot;
    }
}

bool DistinctAddresses::keepIfNew(std::size_t begin) {
    const std::string_view address = std::string_view(chars_).substr(begin);
    const std::uint64_t hash = hashOf(address);
    const std::size_t slot = slotOf(address, hash);
    if (slots_[slot] != 0) return false;
    if (ends_.size() + 1 >= UINT32_MAX) throw std::length_error("too many addresses");
    ends_.push_back(chars_.size());
    // The size after push_back is the index plus 1, so an entry in use is never 0.
    slots_[slot] = (hash >> 32 << 32) | ends_.size();
    if (ends_.size() * 3 > slots_.size() * 2) grow();
    return true;
}

void DistinctAddresses::grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    for (const std::uint64_t entry : old) {
        if (entry == 0) continue;
        const std::string_view address = (*this)[(entry & UINT32_MAX) - 1];
        // Positions depend on the table size, so each entry is placed anew; its value stays the
        // same.
        slots_[slotOf(address, hashOf(address))] = entry;
    }
}

}  // namespace quarnel::bench
