#include "scan/read/terminator_count.h"

#include <cstdint>

namespace quarnel {
namespace {

bool endsLineAt(const unsigned char* at) {
    return (at[0] == '\n') | ((at[0] == '\r') & (at[1] != '\n'));
}

}  // namespace

// A copy of the count for AVX2 is picked when the program loads on a processor that has it:
// twice the lanes of the baseline copy's compares. Picking at load time needs the loader's
// indirect functions, which ELF systems have. Not under ThreadSanitizer, whose checks in the
// picking code would run before the sanitizer is set up.
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute) && \
    !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
#define QUARNEL_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef QUARNEL_AVX2_CLONE
#define QUARNEL_AVX2_CLONE
#endif

QUARNEL_AVX2_CLONE std::size_t countTerminators(const char* begin, const char* end) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(begin);
    const auto size = static_cast<std::size_t>(end - begin);
    // A fixed-length inner loop, which the compiler can turn into wide compares; summed into
    // one byte, which keeps the vector lanes narrow, over chunks short enough that it cannot
    // overflow.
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
