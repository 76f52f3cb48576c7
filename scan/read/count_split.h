#pragma once

#include <cstddef>
#include <cstdint>

namespace quarnel {

// How the counting pass may share a file out among threads: in ranges of whole blocks, each
// counted by whichever thread takes it next, where the source reads at offsets.
struct CountSplit {
    // 1: the calling thread reads the whole file in order, as on one core.
    std::size_t threads = 1;
    // Smaller files are read in order too: there, starting the threads costs about what they
    // save (engine_bench, CountingPassBySize).
    std::uint64_t from = std::uint64_t{8} << 20;
    // A range's length in the reader's blocks: short, so a file of a few ranges keeps every
    // thread busy; taking a range costs nothing beside reading it.
    std::size_t rangeBlocks = 2;
};

}  // namespace quarnel
