/*
 * Maps address ranges as private anonymous memory and opens or closes parts of them by page
 * protection, the mapping itself staying until release.
 */
#include <sys/mman.h>

#include <cstdint>

#include "scan/index/address_space.h"

namespace quarnel::address_space {

char* reserve(std::size_t bytes) {
    void* range =
        mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // A failed mmap returns MAP_FAILED, which is not null.
    return range == MAP_FAILED ? nullptr : static_cast<char*>(range);
}

bool commit(char* begin, std::size_t bytes) {
    return mprotect(begin, bytes, PROT_READ | PROT_WRITE) == 0;
}

// Without access first, so that a use after it faults rather than reading zeros.
void decommit(char* begin, std::size_t bytes) {
    mprotect(begin, bytes, PROT_NONE);
    // Protection alone would keep the pages in memory; this drops them.
    madvise(begin, bytes, MADV_DONTNEED);
}

void release(char* begin, std::size_t bytes) {
    munmap(begin, bytes);
}

void preferLargePages(void* begin, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    // Rounded inwards: 6 MiB from address 3 MiB gives 4 to 8 MiB.
    const std::uintptr_t first = (from + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (from + bytes) & ~(kLargePage - 1);
    // In a short range last can lie below first, and the unsigned difference would wrap.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    static_cast<void>(begin);
    static_cast<void>(bytes);
#endif
}

}  // namespace quarnel::address_space
