#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "prefetch.h"

namespace quarnel {

// A hash table from 64-bit hashes to chains of small records, newest first. A slot is keyed
// by the high half of the hash only, so records of two hashes may share a chain: a user
// checks every record it is handed against the real data anyway. Kept to 8-byte slots and
// 32-bit links because the results index holds millions of records.
template <class Record>
class ChainTable {
public:
    void clear() {
        slots_.clear();
        nodes_.clear();
        usedSlots_ = 0;
    }

    void insert(std::uint64_t hash, const Record& record) {
        if ((usedSlots_ + 1) * 2 > slots_.size()) grow();
        Slot& slot = slots_[find(hash)];
        if (slot.head == 0) {
            ++usedSlots_;
            slot.tag = tagOf(hash);
        }
        nodes_.push_back({record, slot.head});
        slot.head = static_cast<std::uint32_t>(nodes_.size());
    }

    // True when match answers true for a record filed under hash.
    template <class Match>
    bool anyOf(std::uint64_t hash, Match&& match) const {
        if (slots_.empty()) return false;
        for (std::uint32_t n = slots_[find(hash)].head; n != 0; n = nodes_[n - 1].next) {
            if (match(nodes_[n - 1].record)) return true;
        }
        return false;
    }

    // Starts loading the slot of hash.
    void prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) quarnel::prefetch(&slots_[tagOf(hash) & (slots_.size() - 1)]);
    }

    // Records beyond this many cannot be linked.
    static constexpr std::size_t kCapacity = 0xFFFFFFF0u;
    std::size_t records() const { return nodes_.size(); }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t head = 0;  // 1 + index of the newest node, 0 marks an empty slot
    };
    struct Node {
        Record record;
        std::uint32_t next;  // 1 + index of the next older node of the chain, 0 ends it
    };

    static std::uint32_t tagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash >> 32);
    }

    std::size_t find(std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        std::size_t i = tag & mask;
        while (slots_[i].head != 0 && slots_[i].tag != tag) i = (i + 1) & mask;
        return i;
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.head == 0) continue;
            std::size_t i = slot.tag & mask;
            while (slots_[i].head != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::vector<Node> nodes_;
    std::size_t usedSlots_ = 0;
};

}  // namespace quarnel
