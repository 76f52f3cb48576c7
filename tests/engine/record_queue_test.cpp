// The queue's contract with the answerers, driven on one thread so that every step is
// deterministic: what reaches the consumer, and where an answerer's failure does.

#include "scan/run/record_queue.h"

#include <gtest/gtest.h>

#include <exception>
#include <new>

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

}  // namespace
