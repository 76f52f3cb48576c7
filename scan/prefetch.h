#pragma once

namespace quarnel {

// Starts loading the cache line at address, so several lookups can wait on memory together.
inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace quarnel
