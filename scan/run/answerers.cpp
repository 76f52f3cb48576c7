#include "scan/run/answerers.h"

#include <exception>

namespace quarnel {

Answerers::Answerers(std::size_t shards, const ResultsText& results) : shards_(shards, results) {
    try {
        for (std::uint32_t shard = 0; shard < shards; ++shard) {
            threads_.emplace_back([this, shard] { run(shard); });
        }
    } catch (...) {
        end();
        throw;
    }
}

Answerers::~Answerers() {
    end();
}

void Answerers::finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
}

void Answerers::end() {
    finish();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

void Answerers::serve(RecordQueue& queue) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_ = &queue;
        ++served_;
        serving_ = threads_.size();
    }
    changed_.notify_all();
}

void Answerers::letGo() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return serving_ == 0; });
    queue_ = nullptr;
}

void Answerers::run(std::uint32_t shard) {
    std::uint64_t served = 0;
    for (;;) {
        RecordQueue* queue = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock,
                          [&] { return ending_ || (queue_ != nullptr && served_ != served); });
            if (ending_) break;
            queue = queue_;
            served = served_;
        }
        answerAll(*queue, shard);
        bool last = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            last = --serving_ == 0;
        }
        if (last) changed_.notify_all();
    }
    // Each shard is given back on its own thread, side by side: the tables of a dump take the
    // run's thread alone several times as long to free.
    shards_.drop(shard);
}

// The shard's asks of every slab, in order, until the queue is cancelled. A failure (out of
// memory in the shard) reaches the run's thread where it meets the first slab left unanswered.
void Answerers::answerAll(RecordQueue& queue, std::uint32_t shard) {
    try {
        while (RecordQueue::Slab* slab = queue.toAnswer(shard)) {
            answerSlab(*slab, shard);
            queue.answered(shard);
        }
    } catch (...) {
        queue.failAnswering(std::current_exception());
    }
}

// Once the results text is let go of, the slab's asks stay unanswered: the run's thread no
// longer takes the shards' answers then.
void Answerers::answerSlab(RecordQueue::Slab& slab, std::uint32_t shard) {
    const auto reading = shards_.readResults();
    if (shards_.resultsGone()) return;
    for (RecordQueue::Ask& ask : slab.asks) {
        if (ask.answerer != shard) continue;
        const std::optional<bool> repeat = shards_.repeat(shard, ask.address);
        ask.answer = !repeat ? Answer::AskResults : *repeat ? Answer::Repeat : Answer::Fresh;
    }
}

}  // namespace quarnel
