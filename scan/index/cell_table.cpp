/*
 * Adds a cell to the shard chosen by its key's hash, without looking for duplicates.
 */
#include "scan/index/cell_table.h"

namespace quarnel {

void CellTable::insert(std::uint64_t key, std::uint32_t value, std::uint32_t tag) {
    const std::uint64_t hash = mix(key);
    Shard& shard = shards_[hash >> kFingerprintBits];
    // Growth comes before place, which probes until it meets an empty cell; a shard of capacity 0
    // also passes this test.
    if ((shard.used + 1) * 4 > shard.capacity * 3) {
        if (shard.capacity == 0) ++grownShards_;
        shard.grow();
    }
    Cell cell;
    cell.bits_ = Cell::kFilled | ((hash & kFingerprintMask) << Cell::kFingerprintShift) | value;
    cell.setTag(tag);
    shard.place(cell);
}

}  // namespace quarnel
