#include "scan/run/read_ahead.h"

#include <exception>
#include <system_error>
#include <utility>

namespace quarnel {

static_assert(RepeatShards::kNoShard == RecordWriter::kNoAnswerer);

ReadAhead::ReadAhead(const RepeatShards* shards, Answerers* answerers)
    : shards_(shards),
      answerers_(answerers),
      queue_(kSlabs, kSlabBytes, answerers != nullptr ? answerers->shards().size() : 0) {}

ReadAhead::~ReadAhead() {
    stop();
}

std::function<void()> ReadAhead::blockNotifier() {
    return [this] { onBlock(); };
}

// The answerers serve only records that pass through the queue; those made on the run's
// thread have their repeat tests asked there.
void ReadAhead::start(std::shared_ptr<LineReader> reader, bool threaded,
                      const ReadingAhead& blocksAhead) {
    reader_ = std::move(reader);
    blocksAhead_ = blocksAhead;
    here_ = true;
    if (!threaded) return;
    try {
        thread_ = std::thread([this] { read(); });
        here_ = false;
    } catch (const std::system_error&) {
        return;  // No thread to be had: the run's thread makes the records itself.
    }
    if (answerers_ != nullptr) {
        answerers_->serve(queue_);
        served_ = true;
    }
}

void ReadAhead::stop() {
    queue_.cancel();
    if (thread_.joinable()) thread_.join();
    if (served_) answerers_->letGo();
    served_ = false;
}

namespace {

// The blocks read ahead for the reader thread end with it, however it ends: then nothing
// reads the file once the thread is joined.
class BlocksReadAhead {
public:
    BlocksReadAhead(LineReader& reader, const ReadingAhead& ahead) : reader_(reader) {
        reader_.readAhead(ahead);
    }
    ~BlocksReadAhead() { reader_.endReadAhead(); }
    BlocksReadAhead(const BlocksReadAhead&) = delete;
    BlocksReadAhead& operator=(const BlocksReadAhead&) = delete;

private:
    LineReader& reader_;
};

}  // namespace

void ReadAhead::read() {
    const BlocksReadAhead blocks(*reader_, blocksAhead_);
    try {
        RecordMaker<RecordWriter> maker(*reader_, writer_, shards_);
        while (!queue_.cancelled() && maker.step()) {
        }
        writer_.flush();
    } catch (const RecordQueue::Cancelled&) {
        // The run's thread has stopped reading the records.
    } catch (...) {
        try {
            writer_.flush();
        } catch (const RecordQueue::Cancelled&) {
            return;
        }
        queue_.fail(std::current_exception());
    }
}

// A turn for the window after each block; from a reader thread the records are handed over
// every kBlocksPerHandOver blocks (or when a slab is full), so the run's thread works on what
// those blocks gave while the next are read.
void ReadAhead::onBlock() {
    if (hereSteps_ != nullptr) {
        hereSteps_->offer(LineReader::kDefaultBlockSize);
        return;
    }
    writer_.offer(LineReader::kDefaultBlockSize);
    if (++blocksRead_ % kBlocksPerHandOver == 0) writer_.flush();
}

}  // namespace quarnel
