#pragma once

#include <cstddef>

namespace quarnel {

// The line terminators in [begin, end): every LF, and every CR that no LF follows. The byte
// at end is read to judge a CR just before it, so it must be readable (a block keeps a byte
// that is no LF after its data for this).
std::size_t countTerminators(const char* begin, const char* end);

}  // namespace quarnel
