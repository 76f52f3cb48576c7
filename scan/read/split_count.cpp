#include "scan/read/split_count.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "scan/read/spare_blocks.h"
#include "scan/read/terminator_count.h"

namespace quarnel {
namespace {

// One block's bytes, kept a byte that is no LF after them (the terminator count reads it).
StretchCount countBlock(char* bytes, std::size_t size) {
    bytes[size] = '\0';
    return {countTerminators(bytes, bytes + size), size, bytes[0], bytes[size - 1]};
}

// Up to size bytes at offset: a positional read may hand out fewer before the end.
std::size_t readBlock(PositionalSource& at, std::uint64_t offset, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const std::size_t n = at.readAt(offset + got, buffer + got, size - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

enum class RangeState : int { Counting, Counted, Failed };

struct Range {
    // Blocks read so far; each is told to the source on the calling thread.
    std::atomic<std::uint64_t> blocks{0};
    std::atomic<RangeState> state{RangeState::Counting};
    // Written by its thread before state leaves Counting: the count, and the offset its
    // reading ended at.
    StretchCount count;
    std::uint64_t end = 0;
    std::exception_ptr failure;
};

// The ranges and the threads counting them. Who waits on what: the calling thread waits for
// progress_ to change, which a thread bumps after each block and at the end of each range; the
// threads wait on nothing. A mutex and a condition, not std::atomic::wait: MinGW's libstdc++
// checks the value outside the lock its notify never takes, and can miss a wake-up for good. A
// thread takes the next range in the file's order, so every range before a taken one is taken too:
// once a range fails, the ranges after it are not needed.
class SplitCount {
public:
    SplitCount(PositionalSource& at, std::uint64_t size, const CountSplit& split,
               std::size_t blockSize)
        : at_(at),
          blockSize_(blockSize),
          // The last block is asked for whole, as reading in order asks for it.
          size_((size + blockSize - 1) / blockSize * blockSize),
          rangeBytes_(static_cast<std::uint64_t>(blockSize) *
                      std::max<std::size_t>(split.rangeBlocks, 1)),
          ranges_(static_cast<std::size_t>((size_ + rangeBytes_ - 1) / rangeBytes_)),
          lastNeeded_(ranges_.size()) {
        const std::size_t threads =
            std::min(std::max<std::size_t>(split.threads, 1), ranges_.size());
        // Taken here, so a lack of memory fails on the calling thread, before any read.
        for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
            buffers_.push_back(takeBlock(blockSize_ + 1));
        }
        threads_.reserve(threads);
        for (std::size_t i = 0; i < threads; ++i) {
            try {
                threads_.emplace_back([this, i] { work(buffers_[i].get()); });
            } catch (const std::system_error&) {
                if (threads_.empty()) throw;
                break;  // the threads started take every range between them
            }
        }
    }

    // Stops the threads at their next block, however the calling thread leaves.
    ~SplitCount() {
        stop_.store(true, std::memory_order_relaxed);
        for (std::thread& thread : threads_) thread.join();
        for (std::unique_ptr<char[]>& buffer : buffers_) {
            giveBackBlock(std::move(buffer), blockSize_ + 1);
        }
    }
    SplitCount(const SplitCount&) = delete;
    SplitCount& operator=(const SplitCount&) = delete;

    // Waits for each range in turn, telling source of its blocks as they are read; then
    // reads on in order on the calling thread from where the last range ended, as reading in
    // order would find bytes written since the size was taken.
    StretchCount count(ByteSource& source) {
        StretchCount total;
        std::uint64_t end = 0;
        for (Range& range : ranges_) {
            std::uint64_t told = 0;
            for (;;) {
                const std::uint64_t seen = progress();
                const RangeState state = range.state.load(std::memory_order_acquire);
                const std::uint64_t blocks = range.blocks.load(std::memory_order_acquire);
                for (; told < blocks; ++told) source.blockReadElsewhere();
                if (state == RangeState::Failed) std::rethrow_exception(range.failure);
                if (state == RangeState::Counted) break;
                std::unique_lock<std::mutex> lock(progressMutex_);
                progressed_.wait(lock, [&] { return progress_ != seen; });
            }
            total = joined(total, range.count);
            end = range.end;
        }
        return countFrom(end, source, total);
    }

private:
    StretchCount countFrom(std::uint64_t offset, ByteSource& source, StretchCount total) {
        char* buffer = buffers_.front().get();
        for (;;) {
            const std::size_t got = readBlock(at_, offset, buffer, blockSize_);
            if (got == 0) return total;
            source.blockReadElsewhere();
            total = joined(total, countBlock(buffer, got));
            offset += got;
        }
    }

    void work(char* buffer) {
        for (;;) {
            const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
            if (index >= ranges_.size() || !needed(index)) return;
            countRange(index, buffer);
            bump();
        }
    }

    bool needed(std::size_t index) const {
        return !stop_.load(std::memory_order_relaxed) &&
               index <= lastNeeded_.load(std::memory_order_relaxed);
    }

    void countRange(std::size_t index, char* buffer) {
        Range& range = ranges_[index];
        const std::uint64_t begin = index * rangeBytes_;
        const std::uint64_t end = std::min(size_, begin + rangeBytes_);
        try {
            StretchCount count;
            std::uint64_t offset = begin;
            while (offset < end) {
                if (!needed(index)) return;
                const std::size_t got = readBlock(at_, offset, buffer, blockSize_);
                if (got > 0) {
                    count = joined(count, countBlock(buffer, got));
                    range.blocks.fetch_add(1, std::memory_order_release);
                    bump();
                }
                offset += got;
                if (got < blockSize_) break;  // the source ends here now
            }
            range.count = count;
            range.end = offset;
            range.state.store(RangeState::Counted, std::memory_order_release);
        } catch (...) {
            range.failure = std::current_exception();
            lowerLastNeeded(index);
            range.state.store(RangeState::Failed, std::memory_order_release);
        }
    }

    void lowerLastNeeded(std::size_t index) {
        std::size_t last = lastNeeded_.load(std::memory_order_relaxed);
        while (index < last &&
               !lastNeeded_.compare_exchange_weak(last, index, std::memory_order_relaxed)) {
        }
    }

    std::uint64_t progress() {
        const std::lock_guard<std::mutex> lock(progressMutex_);
        return progress_;
    }

    void bump() {
        {
            const std::lock_guard<std::mutex> lock(progressMutex_);
            ++progress_;
        }
        progressed_.notify_one();
    }

    PositionalSource& at_;
    std::size_t blockSize_;
    std::uint64_t size_;  // in whole blocks
    std::uint64_t rangeBytes_;
    std::vector<Range> ranges_;
    std::vector<std::unique_ptr<char[]>> buffers_;  // one per thread; the first also after them
    std::atomic<std::size_t> next_{0};
    // The last range still needed: one before it has failed.
    std::atomic<std::size_t> lastNeeded_;
    std::atomic<bool> stop_{false};
    std::mutex progressMutex_;
    std::condition_variable progressed_;
    std::uint64_t progress_ = 0;        // under progressMutex_; only its changes count
    std::vector<std::thread> threads_;  // last: started once all above is made
};

}  // namespace

StretchCount joined(const StretchCount& a, const StretchCount& b) {
    if (b.bytes == 0) return a;
    if (a.bytes == 0) return b;
    const bool crLfAcross = a.last == '\r' && b.first == '\n';
    return {a.terminators + b.terminators - (crLfAcross ? 1 : 0), a.bytes + b.bytes, a.first,
            b.last};
}

std::optional<StretchCount> countSplit(ByteSource& source, PositionalSource& at, std::uint64_t size,
                                       const CountSplit& split, std::size_t blockSize) {
    std::optional<SplitCount> ranges;
    try {
        ranges.emplace(at, size, split, blockSize);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    return ranges->count(source);
}

}  // namespace quarnel
