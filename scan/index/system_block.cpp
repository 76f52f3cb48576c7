#include "scan/index/system_block.h"

#include <new>

#include "scan/index/address_space.h"

namespace quarnel {

SystemBlock::SystemBlock(std::size_t bytes) : size_(bytes) {
    if (bytes == 0) return;
    data_ = address_space::reserve(bytes);
    if (data_ == nullptr) {
        fallback_ = std::make_unique_for_overwrite<char[]>(bytes);
        data_ = fallback_.get();
        return;
    }
    if (!address_space::commit(data_, bytes)) {
        address_space::release(data_, bytes);
        throw std::bad_alloc();
    }
}

SystemBlock::~SystemBlock() {
    if (data_ != nullptr && !fallback_) address_space::release(data_, size_);
}

}  // namespace quarnel
