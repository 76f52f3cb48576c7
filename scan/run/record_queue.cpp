#include "scan/run/record_queue.h"

namespace quarnel {

RecordQueue::RecordQueue(std::size_t slabs, std::size_t slabBytes)
    : slabBytes_(slabBytes),
      bytes_(std::make_unique_for_overwrite<char[]>(slabs * slabBytes)),
      ring_(slabs) {
    for (std::size_t i = 0; i < slabs; ++i) ring_[i].bytes = bytes_.get() + i * slabBytes;
}

// The slab at published_ is free once fewer than all slabs are out with the consumer.
RecordQueue::Slab& RecordQueue::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    emptied_.wait(lock, [this] { return cancelled_ || published_ - released_ < ring_.size(); });
    if (cancelled_) throw Cancelled{};
    Slab& slab = ring_[published_ % ring_.size()];
    slab.size = 0;
    return slab;
}

void RecordQueue::publish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (cancelled_) throw Cancelled{};
        ++published_;
    }
    filled_.notify_one();
}

void RecordQueue::fail(std::exception_ptr failure) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::move(failure);
    }
    filled_.notify_one();
}

// Slabs are taken in the order published; the one taken stays out until released.
const RecordQueue::Slab* RecordQueue::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    filled_.wait(lock, [this] { return cancelled_ || failure_ || released_ < published_; });
    if (cancelled_ || released_ == published_) return nullptr;
    return &ring_[released_ % ring_.size()];
}

// A producer that waits for room found the ring full; it is woken once half the ring is free
// again, not at every slab, so the two threads do not take turns a slab at a time.
void RecordQueue::release() {
    bool halfFree = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++released_;
        halfFree = published_ - released_ == ring_.size() / 2;
    }
    if (halfFree) emptied_.notify_one();
}

std::exception_ptr RecordQueue::failure() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void RecordQueue::cancel() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
        cancelRequested_.store(true, std::memory_order_relaxed);
    }
    filled_.notify_all();
    emptied_.notify_all();
}

}  // namespace quarnel
