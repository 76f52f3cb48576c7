#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "scan/index/system_block.h"

namespace quarnel {

// What the run's thread learns of a candidate's repeat test from the answerers.
enum class Answer : std::uint8_t {
    Ask,         // not answered ahead: the run's thread asks the shard
    Fresh,       // occurs in no earlier candidate
    Repeat,      // occurs in an earlier candidate
    AskResults,  // the shard no longer describes the text: the run's thread asks the text
};

// A bounded queue from one producing thread to one consuming thread, of fixed memory: a ring
// of slabs of bytes, each filled whole by the producer and then handed over, so the threads
// meet once per slab and not once per record. Every wait blocks on a condition; none spins.
// Either side may cancel it; from then on the producer's calls throw Cancelled and the
// consumer's take answers nothing.
//
// Between the two, answerers may work on each slab: a slab reaches the consumer once every
// answerer is done with it. Each answerer takes the slabs in order and writes the answers of
// its own asks only, so they never write the same bytes; the lock hands each slab on. The
// producer names in each slab the answerers it has asks for; only those are woken.
//
//   producer --publish--> answerer 0..k-1 --answered--> consumer --release--> producer
class RecordQueue {
public:
    struct Cancelled {};

    // A candidate of the slab's records whose repeat test may be answered ahead.
    struct Ask {
        std::string_view address;  // in the slab's bytes, or in its wholeAddresses
        std::uint32_t answerer;    // the one answerer that answers it, or none of them
        Answer answer = Answer::Ask;
    };

    // A line of cache each, so the producer filling one never shares a line with the consumer.
    struct alignas(64) Slab {
        char* bytes = nullptr;
        std::size_t size = 0;  // bytes filled
        // One per candidate whose last record is in this slab, in the records' order.
        std::vector<Ask> asks;
        // Bit a: an ask of answerer a is among them.
        std::uint64_t answerersAsked = 0;
        // The addresses too long for a slab, whole; apart, so their places never move.
        std::deque<std::string> wholeAddresses;
    };

    // At most this many answerers, one bit each of a slab's answerersAsked.
    static constexpr std::size_t kMaxAnswerers = 64;
    // A slab with fewer asks wakes no answerer, unless the consumer waits: on a file of few
    // addresses, waking every answerer at every slab cost more than its answers.
    static constexpr std::size_t kWakeAsks = 1024;

    // answerers: how many work on each slab between the producer and the consumer.
    RecordQueue(std::size_t slabs, std::size_t slabBytes, std::size_t answerers = 0);

    std::size_t slabBytes() const { return slabBytes_; }

    // Producer: the next empty slab, once the consumer has let go of it.
    Slab& acquire();
    // Producer: hands the slab last acquired to the consumer.
    void publish();
    // Producer: hands over a failure to be raised by the consumer after the slabs before it.
    // The producer publishes nothing after it.
    void fail(std::exception_ptr failure);

    // Answerer: the next slab it has not answered, waiting for it; null once the queue is
    // cancelled.
    Slab* toAnswer(std::size_t answerer);
    // Answerer: done with the slab last handed to it.
    void answered(std::size_t answerer);
    // Answerer: hands over a failure, raised by the consumer at the first slab not answered.
    void failAnswering(std::exception_ptr failure);

    // Consumer: the next slab filled and answered, waiting for it; null once the queue is
    // cancelled or failed. While it waits, whileWaiting runs as the wait begins and every
    // kServeEvery, outside the lock: the consumer is the window's thread, which an answerer
    // busy with its shard for a tenth of a second must not leave unserved, and which may spend
    // a wait on work of its own.
    const Slab* take(const std::function<void()>& whileWaiting = {});
    static constexpr std::chrono::milliseconds kServeEvery{4};
    // Consumer: gives the slab last taken back to the producer.
    void release();
    // Consumer: the failure handed over, once every slab before it has been taken.
    std::exception_ptr failure() const;
    // Slabs every answerer is done with, ever. Under the lock.
    std::size_t answeredByAll() const;

    void cancel();
    // Cheap enough for the producer to ask at every line.
    bool cancelled() const { return cancelRequested_.load(std::memory_order_relaxed); }

private:
    std::size_t slabBytes_;
    SystemBlock bytes_;  // made and freed with each file's queue
    std::vector<Slab> ring_;

    mutable std::mutex mutex_;
    // [a]: a slab with asks of answerer a was published (with many asks, or while the consumer
    // waits), the consumer waits for a slab answerer a has not answered, or the queue was
    // cancelled. An answerer that waits has answered every slab before; one with no ask in the
    // slab published is done with it at once and not woken.
    std::vector<std::condition_variable> filled_;
    std::condition_variable ready_;      // a slab is ready for the consumer, or a failure came
    std::condition_variable emptied_;    // a slab was released, or the queue cancelled
    std::size_t published_ = 0;          // slabs handed on by the producer, ever
    std::vector<std::size_t> answered_;  // [a]: slabs answerer a is done with, ever
    std::size_t released_ = 0;           // slabs given back, ever
    bool cancelled_ = false;
    bool consumerWaiting_ = false;  // the consumer waits in take()
    std::exception_ptr failure_;
    std::exception_ptr answeringFailure_;
    // cancelled_ again, read without the lock; apart from what the lock guards, which both
    // threads change.
    alignas(64) std::atomic<bool> cancelRequested_{false};
};

}  // namespace quarnel
