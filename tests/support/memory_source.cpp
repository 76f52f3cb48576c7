/*
 * Serves a string piece by piece, with at_ carrying the position from one read to the next.
 */
#include "tests/support/memory_source.h"

#include <algorithm>
#include <utility>

namespace quarnel::testing {

MemorySource::MemorySource(std::string bytes, std::size_t maxRead, std::function<void()> atEnd)
    : bytes_(std::move(bytes)), maxRead_(maxRead), atEnd_(std::move(atEnd)) {}

std::size_t MemorySource::read(char* buffer, std::size_t size) {
    if (at_ == bytes_.size()) {
        if (atEnd_) atEnd_();
        return 0;
    }
    // With 10 bytes left, size 8 and maxRead_ 3, n is 3.
    const std::size_t n = std::min({size, maxRead_, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return n;
}

}  // namespace quarnel::testing
