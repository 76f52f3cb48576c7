#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "prefetch.h"

namespace quarnel {

// A hash table from 64-bit hashes to chains of small records, newest first. A slot is keyed
// by the high half of the hash only, so records of two hashes may share a chain: a user
// checks every record it is handed against the real data anyway. Kept to 8-byte slots and
// 32-bit links because the results index holds millions of records.
//
// It never stops for long: records live in fixed chunks that are never copied, and when the
// slots double, the old ones move over a few at each insert instead of all at once.
template <class Record>
class ChainTable {
public:
    void clear() {
        slots_.clear();
        old_.clear();
        moved_ = 0;
        chunks_.clear();
        records_ = 0;
        usedSlots_ = 0;
    }

    void insert(std::uint64_t hash, const Record& record) {
        if ((usedSlots_ + 1) * 2 > slots_.size()) startGrowing();
        moveSome();
        Slot& slot = slots_[find(slots_, hash)];
        if (slot.head == 0) {
            // A chain still in the old slots comes over first, so each chain has one home.
            slot.head = takeFromOld(hash);
            slot.tag = tagOf(hash);
            if (slot.head == 0) ++usedSlots_;
        }
        if (records_ % kChunk == 0) chunks_.push_back(std::make_unique<Node[]>(kChunk));
        node(records_) = {record, slot.head};
        slot.head = static_cast<std::uint32_t>(++records_);
    }

    // True when match answers true for a record filed under hash.
    template <class Match>
    bool anyOf(std::uint64_t hash, Match&& match) const {
        if (slots_.empty()) return false;
        std::uint32_t head = slots_[find(slots_, hash)].head;
        if (head == 0 && !old_.empty()) head = old_[find(old_, hash)].head;
        for (std::uint32_t n = head; n != 0 && n != kMoved; n = node(n - 1).next) {
            if (match(node(n - 1).record)) return true;
        }
        return false;
    }

    // Starts loading the slot of hash.
    void prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) quarnel::prefetch(&slots_[tagOf(hash) & (slots_.size() - 1)]);
    }

    // Records beyond this many cannot be linked.
    static constexpr std::size_t kCapacity = 0xFFFFFFF0u;

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t head = 0;  // 1 + index of the newest node, 0 marks an empty slot
    };
    struct Node {
        Record record;
        std::uint32_t next;  // 1 + index of the next older node of the chain, 0 ends it
    };

    static constexpr std::size_t kChunk = std::size_t{1} << 16;
    static constexpr std::size_t kMovesPerInsert = 16;
    // An old slot whose chain has moved: lookups probe on past it.
    static constexpr std::uint32_t kMoved = 0xFFFFFFFFu;

    static std::uint32_t tagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash >> 32);
    }

    // The slot holding the hash's tag, or the empty slot where it would go.
    static std::size_t find(const std::vector<Slot>& table, std::uint64_t hash) {
        const std::size_t mask = table.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        std::size_t i = tag & mask;
        while (table[i].head != 0 && (table[i].tag != tag || table[i].head == kMoved)) {
            i = (i + 1) & mask;
        }
        return i;
    }

    Node& node(std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }

    void startGrowing() {
        while (!old_.empty()) moveSome();
        old_ = std::move(slots_);
        moved_ = 0;
        slots_.assign(std::max<std::size_t>(1024, old_.size() * 2), Slot{});
    }

    void moveSome() {
        if (old_.empty()) return;
        const std::size_t end = std::min(old_.size(), moved_ + kMovesPerInsert);
        for (; moved_ < end; ++moved_) {
            Slot& slot = old_[moved_];
            if (slot.head == 0 || slot.head == kMoved) continue;
            place(slot);
            slot.head = kMoved;
        }
        if (moved_ == old_.size()) std::vector<Slot>().swap(old_);
    }

    std::uint32_t takeFromOld(std::uint64_t hash) {
        if (old_.empty()) return 0;
        Slot& slot = old_[find(old_, hash)];
        const std::uint32_t head = slot.head;
        if (head != 0) slot.head = kMoved;
        return head;
    }

    void place(const Slot& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = slot.tag & mask;
        while (slots_[i].head != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }

    std::vector<Slot> slots_;
    std::vector<Slot> old_;  // the slots before the last doubling, while they move over
    std::size_t moved_ = 0;  // old slots before this one have moved
    std::vector<std::unique_ptr<Node[]>> chunks_;
    std::size_t records_ = 0;
    std::size_t usedSlots_ = 0;
};

}  // namespace quarnel
