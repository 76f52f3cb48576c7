#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace quarnel {

// A bounded queue from one producing thread to one consuming thread, of fixed memory: a ring
// of slabs of bytes, each filled whole by the producer and then handed over, so the threads
// meet once per slab and not once per record. Every wait blocks on a condition; none spins.
// Either side may cancel it; from then on the producer's calls throw Cancelled and the
// consumer's take answers nothing.
class RecordQueue {
public:
    struct Cancelled {};

    // A line of cache each, so the producer filling one never shares a line with the consumer.
    struct alignas(64) Slab {
        char* bytes = nullptr;
        std::size_t size = 0;  // bytes filled
    };

    RecordQueue(std::size_t slabs, std::size_t slabBytes);

    std::size_t slabBytes() const { return slabBytes_; }

    // Producer: the next empty slab, once the consumer has let go of it.
    Slab& acquire();
    // Producer: hands the slab last acquired to the consumer.
    void publish();
    // Producer: hands over a failure to be raised by the consumer after the slabs before it.
    // The producer publishes nothing after it.
    void fail(std::exception_ptr failure);

    // Consumer: the next filled slab, waiting for it; null once the queue is cancelled.
    const Slab* take();
    // Consumer: gives the slab last taken back to the producer.
    void release();
    // Consumer: the failure handed over, once every slab before it has been taken.
    std::exception_ptr failure() const;

    void cancel();
    // Cheap enough for the producer to ask at every line.
    bool cancelled() const { return cancelRequested_.load(std::memory_order_relaxed); }

private:
    std::size_t slabBytes_;
    std::unique_ptr<char[]> bytes_;
    std::vector<Slab> ring_;

    mutable std::mutex mutex_;
    std::condition_variable filled_;   // a slab was published, or the queue cancelled
    std::condition_variable emptied_;  // a slab was released, or the queue cancelled
    std::size_t published_ = 0;        // slabs handed to the consumer, ever
    std::size_t released_ = 0;         // slabs given back, ever
    bool cancelled_ = false;
    std::exception_ptr failure_;
    // cancelled_ again, read without the lock; apart from what the lock guards, which both
    // threads change.
    alignas(64) std::atomic<bool> cancelRequested_{false};
};

}  // namespace quarnel
