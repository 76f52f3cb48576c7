// The index of pieces of address characters against a plain search, with blocks of a few
// characters so that every path (levels and their merges, block borders inside a run, the
// tail and the places just before it, pieces answered by the bitmaps) is met.
//
// Input: byte 0 picks the block size; the rest grows the text and asks pieces as
// piece_index_drive.h says.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/piece_index_drive.h"
#include "scan/index/substring_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::size_t block = std::size_t{8} << (data[0] & 7);
    quarnel::SubstringIndex index(block);
    index.start();
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    quarnel::fuzzing::drivePieceIndex(index, input, {1, 4, 5, 6, 9, 40});
    return 0;
}
