#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "scan/index/address_space.h"

namespace quarnel::address_space {

char* reserve(std::size_t bytes) {
    return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}

bool commit(char* begin, std::size_t bytes) {
    return VirtualAlloc(begin, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void decommit(char* begin, std::size_t bytes) {
    VirtualFree(begin, bytes, MEM_DECOMMIT);
}

// VirtualFree releases a whole reservation by its start alone.
void release(char* begin, std::size_t) {
    VirtualFree(begin, 0, MEM_RELEASE);
}

// Large pages on Windows are for programs granted the right to lock memory: no hint here.
void preferLargePages(void*, std::size_t) {}

}  // namespace quarnel::address_space
