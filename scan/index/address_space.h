#pragma once

#include <cstddef>

namespace quarnel::address_space {

// Address space taken from the system once and given memory a step at a time, for texts and
// tables whose bytes must never move. One file per system holds these calls.
//
// A reservation holds no memory and, on POSIX, no swap either (MAP_NORESERVE): a range of
// gigabytes costs nothing until it is committed. Committed memory reads as zero until it is
// written. A range given to commit or decommit lies inside one reservation and begins at its
// start or a multiple of 64 KiB after it; its length is rounded up to whole pages.

// A reservation of bytes, or null when the system has no such range.
char* reserve(std::size_t bytes);
// Makes [begin, begin + bytes) readable and writable; false when the system cannot back it.
bool commit(char* begin, std::size_t bytes);
// Gives the memory of [begin, begin + bytes) back; the range stays reserved, and reads as
// zero once committed again.
void decommit(char* begin, std::size_t bytes);
// Gives back a whole reservation, with the size it was reserved with.
void release(char* begin, std::size_t bytes);

// Asks for large pages under the whole large pages of [begin, begin + bytes), memory of any
// kind: where fresh memory costs a page fault per page when first written, that cuts the
// faults of a hundred megabytes from hundreds of milliseconds to tens. Only a hint, and none
// where the system offers no such hint.
void preferLargePages(void* begin, std::size_t bytes);

}  // namespace quarnel::address_space
