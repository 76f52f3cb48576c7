#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scan/prefetch.h"

namespace quarnel {

// A hash table of 16-byte cells, each a non-zero 64-bit key with a 32-bit value and a 32-bit
// tag. Keys may repeat: a user that files a key twice walks all its cells with forEach.
//
// It never stops for long: the table is 1024 shards chosen by the key's hash, each an
// open-addressing table of its own that doubles when it is three-quarters full, so a growth
// step moves one shard, about a thousandth of the whole.
class EdgeTable {
public:
    struct Cell {
        std::uint64_t key;
        std::uint32_t value;
        std::uint32_t tag;
    };

    EdgeTable() = default;

    void clear() {
        for (Shard& shard : shards_) shard = Shard{};
        size_ = 0;
    }

    std::size_t size() const { return size_; }

    std::size_t bytes() const {
        std::size_t total = 0;
        for (const Shard& shard : shards_) total += (shard.mask == 0 ? 0 : shard.mask + 1);
        return total * sizeof(Cell);
    }

    // The first cell filed under key, or null.
    Cell* find(std::uint64_t key) {
        const std::uint64_t hash = hashOf(key);
        Shard& shard = shards_[hash >> (64 - kShardBits)];
        if (shard.mask == 0) return nullptr;
        for (std::size_t i = hash & shard.mask;; i = (i + 1) & shard.mask) {
            Cell& cell = shard.cells[i];
            if (cell.key == key) return &cell;
            if (cell.key == 0) return nullptr;
        }
    }
    const Cell* find(std::uint64_t key) const { return const_cast<EdgeTable*>(this)->find(key); }

    // Calls take(cell) for every cell filed under key until it answers true.
    template <class Take>
    bool anyOf(std::uint64_t key, Take&& take) const {
        const std::uint64_t hash = hashOf(key);
        const Shard& shard = shards_[hash >> (64 - kShardBits)];
        if (shard.mask == 0) return false;
        for (std::size_t i = hash & shard.mask;; i = (i + 1) & shard.mask) {
            const Cell& cell = shard.cells[i];
            if (cell.key == 0) return false;
            if (cell.key == key && take(cell)) return true;
        }
    }

    // Files a new cell; cells filed earlier keep their places until their shard grows, so a
    // pointer from find stays good only until the next insert.
    void insert(std::uint64_t key, std::uint32_t value, std::uint32_t tag) {
        const std::uint64_t hash = hashOf(key);
        Shard& shard = shards_[hash >> (64 - kShardBits)];
        if ((shard.used + 1) * 4 > (shard.mask + 1) * 3) shard.grow();
        shard.place({key, value, tag}, hash);
        ++size_;
    }

    void prefetch(std::uint64_t key) const {
        const std::uint64_t hash = hashOf(key);
        const Shard& shard = shards_[hash >> (64 - kShardBits)];
        if (shard.mask != 0) quarnel::prefetch(&shard.cells[hash & shard.mask]);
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
        std::size_t mask = 0;  // capacity - 1, or 0 before the first cell
        std::size_t used = 0;

        void place(const Cell& cell, std::uint64_t hash) {
            std::size_t i = hash & mask;
            while (cells[i].key != 0) i = (i + 1) & mask;
            cells[i] = cell;
            ++used;
        }
        void grow() {
            const std::size_t oldCapacity = mask == 0 ? 0 : mask + 1;
            std::unique_ptr<Cell[]> old = std::move(cells);
            const std::size_t capacity = oldCapacity == 0 ? kFirstShardSize : oldCapacity * 2;
            cells = std::make_unique<Cell[]>(capacity);  // all keys zero: empty
            mask = capacity - 1;
            used = 0;
            for (std::size_t i = 0; i < oldCapacity; ++i) {
                if (old[i].key != 0) place(old[i], hashOf(old[i].key));
            }
        }
    };

    std::array<Shard, std::size_t{1} << kShardBits> shards_;
    std::size_t size_ = 0;
};

}  // namespace quarnel
