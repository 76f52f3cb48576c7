// The index of pieces of address characters against a plain search, with blocks of a few bytes so
// that every path (block filters, borders, overlap, tail, pieces longer than the overlap) is met.
//
// Input: byte 0 picks the block sizes and the overlap; the rest grows the text and asks pieces
// as piece_index_drive.h says.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/piece_index_drive.h"
#include "scan/index/gram_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::size_t smallest = std::size_t{16} << (data[0] & 3);
    const std::size_t largest = smallest << ((data[0] >> 2) & 3);
    const std::size_t overlap = 4 + ((data[0] >> 4) & 15);
    quarnel::GramBlocks blocks(smallest, largest, overlap);
    blocks.start();
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    quarnel::fuzzing::drivePieceIndex(blocks, input, {1, 4, 5, overlap, overlap + 1, 40});
    return 0;
}
