#include "scan/index/placed_addresses.h"

#include <algorithm>

namespace quarnel {

PlacedAddresses::PlacedAddresses(std::uint64_t limit)
    : limit_(std::min(limit, kMaxIndexedText)), chunks_(std::make_unique<Chunk[]>(kMaxChunks)) {}

PlacedAddresses::~PlacedAddresses() = default;

void PlacedAddresses::place(std::uint64_t end) {
    const std::size_t i = placing_++;
    if (full_.load(std::memory_order_relaxed)) return;
    if (end > limit_ || i / kChunk >= kMaxChunks) {
        full_.store(true, std::memory_order_release);
        return;
    }
    if (i < keptFrom_.load(std::memory_order_acquire)) return;
    // A new chunk is made before the count that reaches it is published, so the taking thread
    // sees it; the one it frees is below every address still to be placed.
    Chunk& chunk = chunks_[i / kChunk];
    if (!chunk) chunk = std::make_unique_for_overwrite<std::uint32_t[]>(kChunk);
    chunk[i % kChunk] = static_cast<std::uint32_t>(end);
    placed_.store(i + 1, std::memory_order_release);
}

void PlacedAddresses::letGoBelow(std::size_t i) {
    for (; freed_ < i / kChunk; ++freed_) chunks_[freed_].reset();
}

}  // namespace quarnel
