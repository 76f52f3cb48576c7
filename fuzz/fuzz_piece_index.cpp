// The index of pieces of address characters against a plain search, with blocks of a few
// characters so that every path (columns and their overlaps, chunk borders, the text it has not
// taken in yet, short pieces searched and then looked up) is met.
//
// Input: byte 0 picks the block size, the overlap, how far a question takes the index (and with
// it whether the columns begin at the first search of a part or later) and how many rows a
// chunk has (few, so that a chunk is cleared quickly and blocks pass by chance; and with them
// how many words a part's filter of grams of five and six has: one passes every piece); the
// rest grows the text and asks pieces as piece_index_drive.h says.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/piece_index_drive.h"
#include "scan/index/piece_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::size_t block = std::size_t{4} << (data[0] & 3);
    const std::size_t overlap = 1 + ((data[0] >> 2) & 15);
    const std::size_t catchUp = (data[0] & 0x40) != 0 ? 8 : 1 << 20;
    const std::uint32_t rows = (data[0] & 0x80) != 0 ? 13 : 300;
    quarnel::PieceIndex index({.block = block,
                               .overlap = overlap,
                               .catchUp = catchUp,
                               .rows = rows,
                               .searchedText = 0,
                               .gramWords = rows == 13 ? std::size_t{1} : std::size_t{16},
                               .partSearches = catchUp == 8 ? 0u : 2u});
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    quarnel::fuzzing::drivePieceIndex(index, input, {1, 4, 5, overlap + 4, overlap + 5, 40});
    return 0;
}
