#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scan/prefetch.h"

namespace quarnel {

// A multiset of 40-bit payloads filed under 64-bit hashes, in 8-byte cells: 24 bits of the
// hash (the fingerprint) beside the payload. Equal fingerprints are allowed; a user checks
// what it is handed against the real data.
//
// It never stops for long: the table is 1024 shards chosen by the top bits of the hash, each
// an open-addressing table of its own that grows by half when it is four-fifths full, so a
// growth step moves one shard, a thousandth of the whole. A slot's home follows from its
// fingerprint alone, which lets a shard grow and delete without the original hash.
class SlotTable {
public:
    static constexpr int kPayloadBits = 40;
    static constexpr std::uint64_t kPayloadMask = (std::uint64_t{1} << kPayloadBits) - 1;
    // Where the fingerprint sits in a hash: below the shard bits.
    static constexpr int kFingerprintShift = kPayloadBits - 10;

    SlotTable() { clear(); }

    // Shards take memory only once something is filed in them: a table is cheap to make.
    void clear() {
        for (Shard& shard : shards_) shard.reset(0);
        size_ = 0;
    }

    std::size_t size() const { return size_; }

    // Bytes held by the cells.
    std::size_t bytes() const {
        std::size_t total = 0;
        for (const Shard& shard : shards_) total += shard.capacity * sizeof(std::uint64_t);
        return total;
    }

    // Payloads must be non-zero.
    void insert(std::uint64_t hash, std::uint64_t payload) {
        Shard& shard = shardOf(hash);
        if ((shard.used + 1) * 5 > shard.capacity * 4) shard.grow();
        shard.place(slotOf(hash, payload));
        ++size_;
    }

    // Calls visit(payload) for each payload filed under the fingerprint of hash until it
    // answers true; returns whether one did.
    template <class Visit>
    bool anyOf(std::uint64_t hash, Visit&& visit) const {
        const Shard& shard = shardOf(hash);
        if (shard.capacity == 0) return false;
        const std::uint64_t fp = fingerprintOf(hash);
        for (std::size_t i = shard.home(fp);; i = shard.next(i)) {
            const std::uint64_t slot = shard.cells[i];
            if (slot == 0) return false;
            if ((slot >> kPayloadBits) == fp && visit(slot & kPayloadMask)) return true;
        }
    }

    // Removes the payloads filed under the fingerprint of hash for which remove(payload)
    // answers true; returns how many.
    template <class Remove>
    std::size_t eraseIf(std::uint64_t hash, Remove&& remove) {
        Shard& shard = shardOf(hash);
        if (shard.capacity == 0) return 0;
        const std::uint64_t fp = fingerprintOf(hash);
        std::size_t erased = 0;
        std::size_t i = shard.home(fp);
        while (shard.cells[i] != 0) {
            const std::uint64_t slot = shard.cells[i];
            if ((slot >> kPayloadBits) == fp && remove(slot & kPayloadMask)) {
                shard.erase(i);  // a later slot may now sit at i: look at i again
                ++erased;
            } else {
                i = shard.next(i);
            }
        }
        size_ -= erased;
        return erased;
    }

    // Replaces the first payload filed under the fingerprint of hash for which match answers
    // true; returns whether there was one.
    template <class Match>
    bool replaceFirst(std::uint64_t hash, Match&& match, std::uint64_t payload) {
        Shard& shard = shardOf(hash);
        if (shard.capacity == 0) return false;
        const std::uint64_t fp = fingerprintOf(hash);
        for (std::size_t i = shard.home(fp); shard.cells[i] != 0; i = shard.next(i)) {
            const std::uint64_t slot = shard.cells[i];
            if ((slot >> kPayloadBits) == fp && match(slot & kPayloadMask)) {
                shard.cells[i] = slotOf(hash, payload);
                return true;
            }
        }
        return false;
    }

    void prefetch(std::uint64_t hash) const {
        const Shard& shard = shardOf(hash);
        if (shard.capacity != 0) quarnel::prefetch(&shard.cells[shard.home(fingerprintOf(hash))]);
    }

private:
    static constexpr int kShardBits = 10;
    static constexpr int kFingerprintBits = 64 - kPayloadBits;
    static_assert(kFingerprintShift == 64 - kShardBits - kFingerprintBits);
    static constexpr std::size_t kFirstShardSize = 16;

    struct Shard {
        std::unique_ptr<std::uint64_t[]> cells;
        std::size_t capacity = 0;
        std::size_t used = 0;

        void reset(std::size_t size) {
            cells = size == 0 ? nullptr : std::make_unique<std::uint64_t[]>(size);  // all empty
            capacity = size;
            used = 0;
        }
        // The home grows with the fingerprint, so a shard is ordered like a sorted list with
        // gaps and needs no other bits of the hash to move its cells.
        std::size_t home(std::uint64_t fp) const {
            return static_cast<std::size_t>((fp * capacity) >> kFingerprintBits);
        }
        std::size_t next(std::size_t i) const { return i + 1 == capacity ? 0 : i + 1; }
        void place(std::uint64_t slot) {
            std::size_t i = home(slot >> kPayloadBits);
            while (cells[i] != 0) i = next(i);
            cells[i] = slot;
            ++used;
        }
        // Backward-shift deletion: later cells of the cluster move up when their home allows.
        void erase(std::size_t hole) {
            cells[hole] = 0;
            --used;
            for (std::size_t i = next(hole); cells[i] != 0; i = next(i)) {
                const std::size_t want = home(cells[i] >> kPayloadBits);
                // The slot may fill the hole when its home does not lie in (hole, i].
                const bool homeAfterHole =
                    hole <= i ? (want > hole && want <= i) : (want > hole || want <= i);
                if (homeAfterHole) continue;
                cells[hole] = cells[i];
                cells[i] = 0;
                hole = i;
            }
        }
        void grow() {
            std::unique_ptr<std::uint64_t[]> old = std::move(cells);
            const std::size_t oldCapacity = capacity;
            reset(oldCapacity == 0 ? kFirstShardSize : capacity + capacity / 2);
            for (std::size_t i = 0; i < oldCapacity; ++i) {
                if (old[i] != 0) place(old[i]);
            }
        }
    };

    static std::uint64_t fingerprintOf(std::uint64_t hash) {
        return (hash >> (64 - kShardBits - kFingerprintBits)) &
               ((std::uint64_t{1} << kFingerprintBits) - 1);
    }
    static std::uint64_t slotOf(std::uint64_t hash, std::uint64_t payload) {
        return (fingerprintOf(hash) << kPayloadBits) | (payload & kPayloadMask);
    }
    Shard& shardOf(std::uint64_t hash) { return shards_[hash >> (64 - kShardBits)]; }
    const Shard& shardOf(std::uint64_t hash) const { return shards_[hash >> (64 - kShardBits)]; }

    std::array<Shard, std::size_t{1} << kShardBits> shards_;
    std::size_t size_ = 0;
};

}  // namespace quarnel
