#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scan/index/indexed_text_limit.h"

namespace quarnel {

// Where the run's thread placed the addresses a shard judged fresh, in their order: the end
// of each in the results text. One thread places (the run's), one takes (the shard's), and
// neither waits for the other.
//
// The ends are kept in chunks of kChunk, made by the placing thread and freed by the taking
// one once it is past them, so only those placed and not yet taken are held; those before
// keepFrom() are only counted. Every byte of the results text before an end taken is visible
// to the taking thread.
class PlacedAddresses {
public:
    static constexpr std::size_t kChunk = std::size_t{1} << 16;
    // An address and its separator take two characters at least.
    static constexpr std::size_t kMaxChunks = (kMaxIndexedText / 2 + kChunk - 1) / kChunk;

    // Ends past limit (at most kMaxIndexedText) are not kept.
    explicit PlacedAddresses(std::uint64_t limit);
    ~PlacedAddresses();
    PlacedAddresses(const PlacedAddresses&) = delete;
    PlacedAddresses& operator=(const PlacedAddresses&) = delete;

    // The placing thread: the next address ends at end. Past the limit, nothing is kept from
    // then on, and full() tells the taking thread.
    void place(std::uint64_t end);

    // The taking thread: the ends of address first and later are kept, the earlier ones are
    // never asked for. It comes before the answer for address first reaches the placing
    // thread.
    void keepFrom(std::size_t first) { keptFrom_.store(first, std::memory_order_release); }
    // The taking thread: how many have been placed; those below it may be taken.
    std::size_t placed() const { return placed_.load(std::memory_order_acquire); }
    bool full() const { return full_.load(std::memory_order_acquire); }
    // The end of address i, which is kept, below placed() and not below a first one let go of.
    std::uint32_t end(std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    // Frees the chunks wholly below address i, which is at most placed().
    void letGoBelow(std::size_t i);

private:
    using Chunk = std::unique_ptr<std::uint32_t[]>;

    const std::uint64_t limit_;
    std::unique_ptr<Chunk[]> chunks_;  // kMaxChunks, made as they are reached
    std::atomic<std::size_t> keptFrom_{SIZE_MAX};
    // Each thread's own on a cache line of their own, so that placing does not slow taking.
    alignas(64) std::atomic<std::size_t> placed_{0};
    std::atomic<bool> full_{false};
    std::size_t placing_ = 0;            // the placing thread's count
    alignas(64) std::size_t freed_ = 0;  // chunks freed, by the taking thread
};

}  // namespace quarnel
