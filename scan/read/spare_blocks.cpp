#include "scan/read/spare_blocks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

// As many as a reader and the blocks read ahead of it hold, and a few more.
constexpr std::size_t kKeptBlocks = 8;

// Never destroyed, so it outlives every reader held by other objects of static storage (the
// program's file slots) and can take their blocks back at exit.
struct SpareBlocks {
    std::mutex mutex;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t size = 0;
};

SpareBlocks& spareBlocks() {
    static SpareBlocks* const spare = new SpareBlocks;
    return *spare;
}

}  // namespace

std::unique_ptr<char[]> takeBlock(std::size_t size) {
    SpareBlocks& spare = spareBlocks();
    {
        const std::lock_guard<std::mutex> lock(spare.mutex);
        if (!spare.blocks.empty() && spare.size == size) {
            std::unique_ptr<char[]> block = std::move(spare.blocks.back());
            spare.blocks.pop_back();
            return block;
        }
    }
    return std::make_unique_for_overwrite<char[]>(size);
}

void giveBackBlock(std::unique_ptr<char[]> bytes, std::size_t size) {
    SpareBlocks& spare = spareBlocks();
    std::vector<std::unique_ptr<char[]>> other;  // let go of outside the lock
    const std::lock_guard<std::mutex> lock(spare.mutex);
    if (spare.size != size) {
        other.swap(spare.blocks);
        spare.size = size;
    }
    if (spare.blocks.size() < kKeptBlocks) spare.blocks.push_back(std::move(bytes));
}

}  // namespace quarnel
