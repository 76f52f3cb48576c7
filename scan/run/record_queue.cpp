#include "scan/run/record_queue.h"

#include <algorithm>
#include <stdexcept>

namespace quarnel {

RecordQueue::RecordQueue(std::size_t slabs, std::size_t slabBytes, std::size_t answerers)
    : slabBytes_(slabBytes),
      bytes_(slabs * slabBytes),
      ring_(slabs),
      filled_(answerers),
      answered_(answerers, 0) {
    if (answerers > kMaxAnswerers) throw std::invalid_argument("too many answerers");
    for (std::size_t i = 0; i < slabs; ++i) ring_[i].bytes = bytes_.data() + i * slabBytes;
}

// The slab at published_ is free once fewer than all slabs are out with the consumer.
RecordQueue::Slab& RecordQueue::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    emptied_.wait(lock, [this] { return cancelled_ || published_ - released_ < ring_.size(); });
    if (cancelled_) throw Cancelled{};
    Slab& slab = ring_[published_ % ring_.size()];
    slab.size = 0;
    slab.asks.clear();
    slab.answerersAsked = 0;
    slab.wholeAddresses.clear();
    return slab;
}

void RecordQueue::publish() {
    std::uint64_t wake = 0;
    bool ready = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (cancelled_) throw Cancelled{};
        const Slab& slab = ring_[published_ % ring_.size()];
        // A slab of few asks waits for more behind it, unless the consumer waits for it.
        const bool due = slab.asks.size() >= kWakeAsks || consumerWaiting_;
        for (std::size_t a = 0; a < answered_.size(); ++a) {
            const bool asked = ((slab.answerersAsked >> a) & 1) != 0;
            if (asked) {
                if (due) wake |= std::uint64_t{1} << a;
            } else if (answered_[a] == published_) {
                ++answered_[a];  // nothing of its own to answer
            }
        }
        ++published_;
        ready = answeredByAll() == published_;
    }
    for (std::size_t a = 0; a < answered_.size(); ++a) {
        if (((wake >> a) & 1) != 0) filled_[a].notify_one();
    }
    if (ready) ready_.notify_one();
}

void RecordQueue::fail(std::exception_ptr failure) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::move(failure);
    }
    ready_.notify_one();
}

RecordQueue::Slab* RecordQueue::toAnswer(std::size_t answerer) {
    std::unique_lock<std::mutex> lock(mutex_);
    filled_[answerer].wait(lock, [&] { return cancelled_ || answered_[answerer] < published_; });
    if (cancelled_) return nullptr;
    return &ring_[answered_[answerer] % ring_.size()];
}

void RecordQueue::answered(std::size_t answerer) {
    bool ready = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t before = answeredByAll();
        ++answered_[answerer];
        ready = answeredByAll() != before;
    }
    if (ready) ready_.notify_one();
}

void RecordQueue::failAnswering(std::exception_ptr failure) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!answeringFailure_) answeringFailure_ = std::move(failure);
    }
    ready_.notify_one();
}

std::size_t RecordQueue::answeredByAll() const {
    if (answered_.empty()) return published_;
    return *std::min_element(answered_.begin(), answered_.end());
}

// Slabs are taken in the order published; the one taken stays out until released. A failure
// of the producer comes after every slab it published; one of an answerer before the first
// slab it did not answer.
const RecordQueue::Slab* RecordQueue::take(const std::function<void()>& whileWaiting) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto ready = [this] {
        return cancelled_ || answeringFailure_ || released_ < answeredByAll() ||
               (failure_ && released_ == published_);
    };
    if (!ready()) {
        // The answerers still at the slab wanted may sleep on slabs of few asks.
        for (std::size_t a = 0; a < answered_.size(); ++a) {
            if (answered_[a] == released_ && released_ < published_) filled_[a].notify_one();
        }
        consumerWaiting_ = true;
        if (whileWaiting) {
            // At once too: the consumer may spend a wait on work it has to do anyway.
            do {
                lock.unlock();
                whileWaiting();
                lock.lock();
            } while (!ready_.wait_for(lock, kServeEvery, ready));
        } else {
            ready_.wait(lock, ready);
        }
        consumerWaiting_ = false;
    }
    if (cancelled_ || released_ == answeredByAll()) return nullptr;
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
    return answeringFailure_ ? answeringFailure_ : failure_;
}

void RecordQueue::cancel() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
        cancelRequested_.store(true, std::memory_order_relaxed);
    }
    for (std::condition_variable& filled : filled_) filled.notify_all();
    ready_.notify_all();
    emptied_.notify_all();
}

}  // namespace quarnel
