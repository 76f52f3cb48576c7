#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "scan/read/byte_source.h"
#include "scan/read/count_split.h"

namespace quarnel {

// The terminators of a stretch of bytes counted on its own, and what joining it to the next
// stretch needs: a CR last in it was counted, which an LF opening the next one takes back.
struct StretchCount {
    std::uint64_t terminators = 0;
    std::uint64_t bytes = 0;
    char first = 0;
    char last = 0;
};

// The count of a followed by b.
StretchCount joined(const StretchCount& a, const StretchCount& b);

// The whole source counted in ranges of split.rangeBlocks blocks of blockSize bytes, by
// split.threads threads, from offset 0 to size, then on the calling thread in order past size
// to wherever the source ends now (it may have grown). The calling thread tells source of
// each block read (ByteSource::blockReadElsewhere) in the order of the file, as reading it in
// order would; a read failure is thrown there after the blocks before it, the first in the
// file if several fail. Nothing when no thread can be started, before anything is read.
std::optional<StretchCount> countSplit(ByteSource& source, PositionalSource& at, std::uint64_t size,
                                       const CountSplit& split, std::size_t blockSize);

}  // namespace quarnel
