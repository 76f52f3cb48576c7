#pragma once

#include <cstddef>
#include <memory>

namespace quarnel {

// Blocks kept for the next reader: the counting pass and the scan of a file, the blocks read
// ahead of it, and the files of a run after it, read through the same memory instead of
// faulting in fresh blocks each time. A few blocks of one size are kept; any thread may take
// and give back.

// A block of size bytes: a kept one, or a new one.
std::unique_ptr<char[]> takeBlock(std::size_t size);
// Keeps bytes (size of them) for a later take, unless enough blocks are kept; blocks of
// another size kept before are let go.
void giveBackBlock(std::unique_ptr<char[]> bytes, std::size_t size);

}  // namespace quarnel
