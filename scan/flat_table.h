#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "prefetch.h"

namespace quarnel {

// A hash table from 64-bit hashes to 32-bit values, each value in its own 8-byte slot beside
// the high half of its hash. For keys that are nearly all distinct it finds a value with one
// cache miss, where a chained table needs two. Equal tags simply take neighbouring slots; a
// user checks every value it is handed against the real data anyway.
class FlatTable {
public:
    void clear() {
        slots_.clear();
        used_ = 0;
    }

    // Values up to this fit.
    static constexpr std::uint32_t kMaxValue = 0xFFFFFFFEu;

    void insert(std::uint64_t hash, std::uint32_t value) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = tagOf(hash) & mask;
        while (slots_[i].filled()) i = (i + 1) & mask;
        slots_[i] = {tagOf(hash), value + 1};
        ++used_;
    }

    // True when match answers true for a value filed under hash.
    template <class Match>
    bool anyOf(std::uint64_t hash, Match&& match) const {
        if (slots_.empty()) return false;
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t i = tag & mask; slots_[i].filled(); i = (i + 1) & mask) {
            if (slots_[i].tag == tag && match(slots_[i].stored - 1)) return true;
        }
        return false;
    }

    // Starts loading the slot of hash.
    void prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) quarnel::prefetch(&slots_[tagOf(hash) & (slots_.size() - 1)]);
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t stored = 0;  // 1 + value, 0 marks an empty slot
        bool filled() const { return stored != 0; }
    };

    static std::uint32_t tagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash >> 32);
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.filled()) continue;
            std::size_t i = slot.tag & mask;
            while (slots_[i].filled()) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace quarnel
