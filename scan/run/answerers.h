#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "scan/index/repeat_shards.h"
#include "scan/run/record_queue.h"

namespace quarnel {

// The answerer threads of one run, one per repeat shard, each answering the repeat test of its
// shard's candidates ahead of the run's thread. They live as long as the run, so a list of
// many small files does not start them anew for each, and serve the record queue of one file
// at a time:
//
//   serve(queue)  every answerer takes the queue's slabs in order (RecordQueue::toAnswer)
//   cancel queue  each lets go of it after the slab in hand
//   letGo()       returns once all have, so the queue may go
class Answerers {
public:
    // Starts one thread per shard over the results text (see RepeatShards); throws
    // std::system_error when one cannot be started.
    Answerers(std::size_t shards, const ResultsText& results);
    // Ends and joins the threads; no queue may be served then.
    ~Answerers();
    Answerers(const Answerers&) = delete;
    Answerers& operator=(const Answerers&) = delete;

    // The answerers touch them only while they serve a queue; between queues the run's thread
    // may answer a file's tests itself.
    RepeatShards& shards() { return shards_; }

    // Has every answerer work on queue, made with shards().size() answerers, until it is
    // cancelled.
    void serve(RecordQueue& queue);
    // Waits until every answerer has let go of the queue served; it must be cancelled.
    void letGo();
    // Once the run is over: the threads give their shards back and end, and the run's thread
    // need not wait for it; the destructor then joins them.
    void finish();

private:
    void run(std::uint32_t shard);
    void answerAll(RecordQueue& queue, std::uint32_t shard);
    void answerSlab(RecordQueue::Slab& slab, std::uint32_t shard);
    void end();

    RepeatShards shards_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a queue to serve, one let go of, or the end
    RecordQueue* queue_ = nullptr;     // the queue served, or null
    std::uint64_t served_ = 0;         // queues handed over, ever
    std::size_t serving_ = 0;          // answerers not done with queue_ yet
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace quarnel
