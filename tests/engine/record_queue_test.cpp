// The queue's contract with the answerers, driven on one thread so that every step is
// deterministic: what reaches the consumer, and where an answerer's failure does.

#include "scan/run/record_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <thread>

namespace {

using quarnel::Answer;
using quarnel::RecordQueue;

void publishAsk(RecordQueue& queue, std::uint32_t answerer) {
    RecordQueue::Slab& slab = queue.acquire();
    slab.size = 1;
    slab.asks.push_back({"a@b", answerer});
    slab.answerersAsked |= std::uint64_t{1} << answerer;
    queue.publish();
}

// An answerer that fails (its shard out of memory) at the second slab: the consumer still takes
// the first, with its answer, and meets the failure where the second would be.
TEST(RecordQueue, AnAnswerersFailureReachesTheConsumerAtTheFirstSlabItLeftUnanswered) {
    RecordQueue queue(4, 64, 2);
    publishAsk(queue, 0);
    publishAsk(queue, 1);
    RecordQueue::Slab* first = queue.toAnswer(0);
    ASSERT_NE(first, nullptr);
    first->asks[0].answer = Answer::Fresh;
    queue.answered(0);
    // Answerer 0 has no ask in the second slab; answerer 1 fails on it.
    queue.failAnswering(std::make_exception_ptr(std::bad_alloc()));

    const RecordQueue::Slab* taken = queue.take();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->asks[0].answer, Answer::Fresh);
    queue.release();
    EXPECT_EQ(queue.take(), nullptr);
    ASSERT_TRUE(queue.failure());
    EXPECT_THROW(std::rethrow_exception(queue.failure()), std::bad_alloc);
}

// The consumer is the window's thread: while it waits for a slab, it is let out now and then to
// serve the window. Here the producer publishes only once that has happened (or gives up after
// seconds, which the checks then catch), and the slab it publishes is still the one taken.
TEST(RecordQueue, TheConsumerServesWhileItWaitsForASlab) {
    RecordQueue queue(4, 64);
    std::atomic<int> served{0};
    std::thread producer([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (served.load() < 2 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RecordQueue::Slab& slab = queue.acquire();
        slab.size = 7;
        queue.publish();
    });
    const RecordQueue::Slab* taken = queue.take([&] { ++served; });
    producer.join();
    EXPECT_GE(served.load(), 2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->size, 7U);
    queue.release();
    // A slab at hand is taken without a wait, and so without serving.
    RecordQueue::Slab& next = queue.acquire();
    next.size = 3;
    queue.publish();
    const int before = served.load();
    ASSERT_NE(queue.take([&] { ++served; }), nullptr);
    EXPECT_EQ(served.load(), before);
}

}  // namespace
