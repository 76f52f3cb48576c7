#pragma once

#include <string>

#if __has_include(<sys/stat.h>) && !defined(_WIN32)
#include <sys/stat.h>
#define QUARNEL_HAS_FIFOS 1
#endif

namespace quarnel::testing {

// Named pipes made by mkfifo, which Windows lacks (its own pipes are tried there instead).
#ifdef QUARNEL_HAS_FIFOS
inline constexpr bool kHasFifos = true;
#else
inline constexpr bool kHasFifos = false;
#endif

// Makes a named pipe at path (UTF-8) that nobody ever writes to, so opening it to read would
// wait forever; false when it could not be made.
inline bool makeFifoWithoutWriter(const std::string& path) {
#ifdef QUARNEL_HAS_FIFOS
    return mkfifo(path.c_str(), 0600) == 0;
#else
    (void)path;
    return false;
#endif
}

}  // namespace quarnel::testing
