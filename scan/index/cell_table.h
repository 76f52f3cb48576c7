#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scan/index/hashing.h"
#include "scan/prefetch.h"

namespace quarnel {

// A hash table of 8-byte cells, each stored under a 40-bit key with a 32-bit value and a 1-bit
// tag. Keys may repeat: a user that inserts a key twice walks all its cells with anyOf.
//
// A cell does not hold its key, only part of its hash: the hash is a one-to-one mix of the 40
// bits, whose top 10 bits choose the shard and whose other 30 are the cell's fingerprint, so
// the two together give back the key, and equal fingerprints in one shard mean equal keys.
//
// It never stops for long: the table is 1024 shards, each an open-addressing table of its
// own that grows by half when it is seven-eighths full, so a growth step moves one shard,
// about a thousandth of the whole. The keys spread evenly, so the shards grow in step: a whole
// table stands at one load between 0.58 and 0.875, wherever its count falls. A miss probes a
// few cache lines at the most, and a suffix trie's cells are most of a run's memory.
class CellTable {
public:
    static constexpr int kKeyBits = 40;
    static constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << kKeyBits) - 1;

    class Cell {
    public:
        std::uint32_t value() const { return static_cast<std::uint32_t>(bits_); }
        std::uint32_t tag() const { return static_cast<std::uint32_t>(bits_ >> kTagShift) & 1; }
        void setValue(std::uint32_t value) {
            bits_ = (bits_ & ~std::uint64_t{0xFFFFFFFFu}) | value;
        }
        void setTag(std::uint32_t tag) {
            bits_ =
                (bits_ & ~(std::uint64_t{1} << kTagShift)) | (std::uint64_t{tag & 1} << kTagShift);
        }

    private:
        friend class CellTable;
        static constexpr int kFingerprintShift = 32;
        static constexpr int kTagShift = 62;
        static constexpr std::uint64_t kFilled = std::uint64_t{1} << 63;

        bool empty() const { return bits_ == 0; }
        std::uint32_t fingerprint() const {
            return static_cast<std::uint32_t>(bits_ >> kFingerprintShift) & kFingerprintMask;
        }

        std::uint64_t bits_ = 0;
    };
    static_assert(sizeof(Cell) == 8);

    CellTable() = default;

    // Cheap when nothing was inserted: an empty table is cleared for every short input.
    void clear() {
        if (grownShards_ == 0) return;
        for (Shard& shard : shards_) shard = Shard{};
        grownShards_ = 0;
    }

    bool empty() const { return grownShards_ == 0; }

    std::size_t bytes() const {
        std::size_t total = 0;
        for (const Shard& shard : shards_) total += shard.capacity;
        return total * sizeof(Cell);
    }

    // The first cell stored under key (at most kKeyBits bits), or null.
    Cell* find(std::uint64_t key) {
        return findIf(key, [](const Cell&) { return true; });
    }
    const Cell* find(std::uint64_t key) const { return const_cast<CellTable*>(this)->find(key); }

    // Calls take(cell) for every cell stored under key until it answers true.
    template <class Take>
    bool anyOf(std::uint64_t key, Take&& take) const {
        return const_cast<CellTable*>(this)->findIf(key, take) != nullptr;
    }

    // The first cell stored under key for which test(cell) answers true, or null.
    template <class Test>
    Cell* findIf(std::uint64_t key, Test&& test) {
        const std::uint64_t hash = mix(key);
        Shard& shard = shards_[hash >> kFingerprintBits];
        if (shard.capacity == 0) return nullptr;
        const auto fingerprint = static_cast<std::uint32_t>(hash & kFingerprintMask);
        for (std::size_t i = shard.home(fingerprint);; i = shard.next(i)) {
            Cell& cell = shard.cells[i];
            if (cell.empty()) return nullptr;
            if (cell.fingerprint() == fingerprint && test(static_cast<const Cell&>(cell)))
                return &cell;
        }
    }

    // Starts loading where key's cells lie, so that lookups of several keys wait on memory
    // together rather than one after another.
    void prefetch(std::uint64_t key) const {
        const std::uint64_t hash = mix(key);
        const Shard& shard = shards_[hash >> kFingerprintBits];
        if (shard.capacity != 0) {
            quarnel::prefetch(
                &shard.cells[shard.home(static_cast<std::uint32_t>(hash & kFingerprintMask))]);
        }
    }

    // Calls change(cell) for every cell stored, which may set its value and tag (not its key).
    template <class Change>
    void forEachCell(Change&& change) {
        for (Shard& shard : shards_) {
            for (std::size_t i = 0; i < shard.capacity; ++i) {
                if (!shard.cells[i].empty()) change(shard.cells[i]);
            }
        }
    }

    // Stores a new cell. Cells stored earlier keep their places until their shard grows, so a
    // pointer from find stays good only until the next insert.
    void insert(std::uint64_t key, std::uint32_t value, std::uint32_t tag) {
        const std::uint64_t hash = mix(key);
        Shard& shard = shards_[hash >> kFingerprintBits];
        if ((shard.used + 1) * 8 > shard.capacity * 7) {
            if (shard.capacity == 0) ++grownShards_;
            shard.grow();
        }
        Cell cell;
        cell.bits_ = Cell::kFilled | ((hash & kFingerprintMask) << Cell::kFingerprintShift) | value;
        cell.setTag(tag);
        shard.place(cell);
    }

private:
    static constexpr int kShardBits = 10;
    static constexpr int kFingerprintBits = kKeyBits - kShardBits;
    static constexpr std::uint32_t kFingerprintMask = (std::uint32_t{1} << kFingerprintBits) - 1;
    static constexpr std::size_t kFirstShardSize = 16;

    static_assert(kKeyBits == 40, "hashing::mix40 is one to one on the key's bits");
    static std::uint64_t mix(std::uint64_t key) { return hashing::mix40(key); }

    struct Shard {
        std::unique_ptr<Cell[]> cells;
        std::size_t capacity = 0;
        std::size_t used = 0;

        std::size_t home(std::uint32_t fingerprint) const {
            return static_cast<std::size_t>((std::uint64_t{fingerprint} * capacity) >>
                                            kFingerprintBits);
        }
        std::size_t next(std::size_t i) const { return i + 1 == capacity ? 0 : i + 1; }
        void place(const Cell& cell) {
            std::size_t i = home(cell.fingerprint());
            while (!cells[i].empty()) i = next(i);
            cells[i] = cell;
            ++used;
        }
        void grow() {
            const std::size_t oldCapacity = capacity;
            std::unique_ptr<Cell[]> old = std::move(cells);
            capacity = oldCapacity == 0 ? kFirstShardSize : oldCapacity + oldCapacity / 2;
            cells = std::make_unique<Cell[]>(capacity);  // all empty
            used = 0;
            for (std::size_t i = 0; i < oldCapacity; ++i) {
                if (!old[i].empty()) place(old[i]);
            }
        }
    };

    std::array<Shard, std::size_t{1} << kShardBits> shards_;
    std::size_t grownShards_ = 0;
};

}  // namespace quarnel
