#include "terminator_count.h"

#include <cstdint>

namespace quarnel {
namespace {

bool endsLineAt(const unsigned char* at) {
    return (at[0] == '\n') | ((at[0] == '\r') & (at[1] != '\n'));
}

}  // namespace

std::size_t countTerminators(const char* begin, const char* end) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(begin);
    const auto size = static_cast<std::size_t>(end - begin);
    // A fixed-length inner loop the compiler turns into wide compares; summed into one byte,
    // which keeps the vector lanes narrow, over chunks short enough that it cannot overflow.
    // Twice as fast as the same loop with a variable bound on this machine.
    constexpr std::size_t kChunk = 240;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + kChunk <= size; i += kChunk) {
        std::uint8_t chunkCount = 0;
        for (std::size_t j = 0; j < kChunk; ++j) chunkCount += endsLineAt(bytes + i + j);
        count += chunkCount;
    }
    for (; i < size; ++i) count += endsLineAt(bytes + i);
    return count;
}

}  // namespace quarnel
