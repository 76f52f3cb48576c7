#include "scan/read/blocks_ahead.h"

#include <algorithm>
#include <utility>

#include "scan/read/spare_blocks.h"

namespace quarnel {

BlocksAhead::BlocksAhead(PositionalSource& at, std::uint64_t size, std::size_t blockSize,
                         std::size_t slots)
    : at_(at),
      blockSize_(blockSize),
      size_((size + blockSize - 1) / blockSize * blockSize),
      slots_(std::max<std::size_t>(slots, 1)) {
    for (Slot& slot : slots_) slot.bytes = takeBlock(blockSize_ + 1);
    try {
        thread_ = std::thread([this] { work(); });
    } catch (...) {
        giveBackBlocks();
        throw;
    }
}

BlocksAhead::~BlocksAhead() {
    stop();
    giveBackBlocks();
}

void BlocksAhead::stop() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    slotFreed_.notify_one();
    thread_.join();
}

void BlocksAhead::giveBackBlocks() {
    for (Slot& slot : slots_) {
        if (slot.bytes) giveBackBlock(std::move(slot.bytes), blockSize_ + 1);
    }
}

std::size_t BlocksAhead::next(std::unique_ptr<char[]>& block) {
    if (!inOrder_) {
        std::unique_lock<std::mutex> lock(mutex_);
        slotFilled_.wait(lock, [this] { return taken_ < filled_ || finished_; });
        if (taken_ < filled_) {
            Slot& slot = slots_[taken_ % slots_.size()];
            std::swap(block, slot.bytes);
            const std::size_t size = slot.size;
            const std::exception_ptr failure = std::exchange(slot.failure, nullptr);
            ++taken_;
            const bool wake = threadWaits_ && free() >= refillFrom();
            lock.unlock();
            if (wake) slotFreed_.notify_one();
            if (failure) std::rethrow_exception(failure);
            return size;
        }
        inOrder_ = true;
        inOrderAt_ = end_;
    }
    const std::size_t got = at_.readAt(inOrderAt_, block.get(), blockSize_);
    inOrderAt_ += got;
    return got;
}

// Every read is handed over, an empty one too, so the reads are those of reading in order, at
// the same offsets and as many.
void BlocksAhead::work() {
    std::uint64_t offset = 0;
    bool more = true;
    while (more) {
        Slot* slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (free() == 0) {
                threadWaits_ = true;
                slotFreed_.wait(lock, [this] { return stop_ || free() >= refillFrom(); });
                threadWaits_ = false;
            }
            if (stop_) break;
            slot = &slots_[filled_ % slots_.size()];
        }
        more = fill(*slot, offset);
        offset += slot->size;
        more = more && offset < size_;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++filled_;
        }
        slotFilled_.notify_one();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        end_ = offset;
    }
    slotFilled_.notify_one();
}

// False once the thread must read no further: a failure, or a block short of a whole one,
// after which the file may end or have grown; the reader reads on in order past it.
bool BlocksAhead::fill(Slot& slot, std::uint64_t offset) {
    try {
        slot.size = at_.readAt(offset, slot.bytes.get(), blockSize_);
    } catch (...) {
        slot.size = 0;
        slot.failure = std::current_exception();
        return false;
    }
    return slot.size == blockSize_;
}

}  // namespace quarnel
