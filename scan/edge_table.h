#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scan/prefetch.h"

namespace quarnel {

// A hash table of 12-byte cells, each a non-zero 47-bit key with a 32-bit value and a 1-bit
// tag. Keys may repeat: a user that files a key twice walks all its cells with anyOf.
//
// It never stops for long: the table is 1024 shards chosen by the key's hash, each an
// open-addressing table of its own that grows by half when it is three-quarters full, so a
// growth step moves one shard, about a thousandth of the whole.
class EdgeTable {
public:
    static constexpr int kKeyBits = 47;
    static constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << kKeyBits) - 1;

    struct Cell {
        std::uint32_t keyLow;
        std::uint16_t keyHigh;  // and the tag in its top bit
        std::uint16_t unused;
        std::uint32_t value;

        std::uint64_t key() const { return (std::uint64_t{keyHigh & 0x7FFFu} << 32) | keyLow; }
        std::uint32_t tag() const { return keyHigh >> 15; }
        void setTag(std::uint32_t tag) {
            keyHigh = static_cast<std::uint16_t>((keyHigh & 0x7FFFu) | (tag << 15));
        }
        bool empty() const { return keyLow == 0 && (keyHigh & 0x7FFFu) == 0; }
    };
    static_assert(sizeof(Cell) == 12);

    EdgeTable() = default;

    void clear() {
        for (Shard& shard : shards_) shard = Shard{};
        size_ = 0;
    }

    std::size_t size() const { return size_; }

    std::size_t bytes() const {
        std::size_t total = 0;
        for (const Shard& shard : shards_) total += shard.capacity;
        return total * sizeof(Cell);
    }

    // The first cell filed under key (non-zero, at most kKeyBits bits), or null.
    Cell* find(std::uint64_t key) {
        const std::uint64_t hash = hashOf(key);
        Shard& shard = shards_[hash >> (64 - kShardBits)];
        if (shard.capacity == 0) return nullptr;
        for (std::size_t i = shard.home(hash);; i = shard.next(i)) {
            Cell& cell = shard.cells[i];
            if (cell.key() == key) return &cell;
            if (cell.empty()) return nullptr;
        }
    }
    const Cell* find(std::uint64_t key) const { return const_cast<EdgeTable*>(this)->find(key); }

    // Calls take(cell) for every cell filed under key until it answers true.
    template <class Take>
    bool anyOf(std::uint64_t key, Take&& take) const {
        const std::uint64_t hash = hashOf(key);
        const Shard& shard = shards_[hash >> (64 - kShardBits)];
        if (shard.capacity == 0) return false;
        for (std::size_t i = shard.home(hash);; i = shard.next(i)) {
            const Cell& cell = shard.cells[i];
            if (cell.empty()) return false;
            if (cell.key() == key && take(cell)) return true;
        }
    }

    // Files a new cell; cells filed earlier keep their places until their shard grows, so a
    // pointer from find stays good only until the next insert.
    void insert(std::uint64_t key, std::uint32_t value, std::uint32_t tag) {
        const std::uint64_t hash = hashOf(key);
        Shard& shard = shards_[hash >> (64 - kShardBits)];
        if ((shard.used + 1) * 4 > shard.capacity * 3) shard.grow();
        Cell cell{static_cast<std::uint32_t>(key), static_cast<std::uint16_t>(key >> 32), 0, value};
        cell.setTag(tag);
        shard.place(cell, hash);
        ++size_;
    }

    void prefetch(std::uint64_t key) const {
        const std::uint64_t hash = hashOf(key);
        const Shard& shard = shards_[hash >> (64 - kShardBits)];
        if (shard.capacity != 0) quarnel::prefetch(&shard.cells[shard.home(hash)]);
    }

private:
    static constexpr int kShardBits = 10;
    static constexpr std::size_t kFirstShardSize = 16;

    static std::uint64_t hashOf(std::uint64_t key) {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDULL;
        key ^= key >> 33;
        key *= 0xC4CEB9FE1A85EC53ULL;
        return key ^ (key >> 33);
    }

    struct Shard {
        std::unique_ptr<Cell[]> cells;
        std::size_t capacity = 0;
        std::size_t used = 0;

        // The low half of the hash picks the home; the top bits picked the shard.
        std::size_t home(std::uint64_t hash) const {
            return static_cast<std::size_t>(((hash & 0xFFFFFFFFu) * capacity) >> 32);
        }
        std::size_t next(std::size_t i) const { return i + 1 == capacity ? 0 : i + 1; }
        void place(const Cell& cell, std::uint64_t hash) {
            std::size_t i = home(hash);
            while (!cells[i].empty()) i = next(i);
            cells[i] = cell;
            ++used;
        }
        void grow() {
            const std::size_t oldCapacity = capacity;
            std::unique_ptr<Cell[]> old = std::move(cells);
            capacity = oldCapacity == 0 ? kFirstShardSize : oldCapacity + oldCapacity / 2;
            cells = std::make_unique<Cell[]>(capacity);  // all keys zero: empty
            used = 0;
            for (std::size_t i = 0; i < oldCapacity; ++i) {
                if (!old[i].empty()) place(old[i], hashOf(old[i].key()));
            }
        }
    };

    std::array<Shard, std::size_t{1} << kShardBits> shards_;
    std::size_t size_ = 0;
};

}  // namespace quarnel
