#pragma once

#include <cstddef>
#include <memory>

namespace quarnel {

// A block of bytes taken from the system itself and given back to it when freed.
//
// Why not new[]: glibc's allocator raises its thresholds to the largest block it gave back to
// the system, and from then on every thread's heap keeps up to twice that much free memory
// on top of what it holds. A ring of megabytes freed after each file thus left a run's
// answerer threads holding hundreds of megabytes they no longer used. A block from the system
// leaves those thresholds alone. Where no address space can be reserved, it is a new[].
class SystemBlock {
public:
    // Throws std::bad_alloc when the memory cannot be had.
    explicit SystemBlock(std::size_t bytes);
    ~SystemBlock();
    SystemBlock(const SystemBlock&) = delete;
    SystemBlock& operator=(const SystemBlock&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    char* data_ = nullptr;
    std::unique_ptr<char[]> fallback_;
};

}  // namespace quarnel
