#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "scan/read/line_reader.h"
#include "scan/run/answerers.h"
#include "scan/run/line_records.h"
#include "scan/run/record_maker.h"
#include "scan/run/record_queue.h"

namespace quarnel {

// The records of one file's scan. It reads the file's blocks, cuts its lines, walks them for
// candidates and judges each by the rules that depend on it alone, and hands the steps of the
// scan loop to the run's thread as line records, which that thread replays: from a reader
// thread of its own, where the queue between the two is all they share, or made on the run's
// thread itself, each replayed the moment it is made, since nothing runs beside it to gain
// from a queue. It reads no further than a stop, a failure or the end of the file; a failure
// of the reader thread travels as the last record.
//
// Given the run's repeat shards, it names each candidate's shard in its record; given the
// run's answerers too, it has them answer the candidates' repeat tests on the records' way
// from the reader thread. The shards then hold every candidate of theirs up to the last one
// the run's thread has taken, and possibly some after it: the run must not ask them again once
// it stopped early.
class ReadAhead {
public:
    // Slabs of the queue and their size: 16 MiB in all, so the answerers and the run's thread
    // meet a few times per block of the file, and the reader runs ahead by many blocks.
    static constexpr std::size_t kSlabs = 64;
    static constexpr std::size_t kSlabBytes = std::size_t{256} << 10;
    // Blocks of the file read between hand-overs at most: a slab of the few addresses of a
    // block of a web page woke every answerer for a handful of asks each (1 GiB of pages, 15
    // cores: 0.36 s against 0.26).
    static constexpr std::size_t kBlocksPerHandOver = 8;

    // shards: the run's, or null; answerers: the run's (over those shards), or null to leave
    // every repeat test to the run's thread.
    explicit ReadAhead(const RepeatShards* shards = nullptr, Answerers* answerers = nullptr);
    // Stops and joins the thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // What the file's reader calls after each block it reads: a turn for the window, as a
    // record.
    std::function<void()> blockNotifier();

    // Begins to make reader's records on a thread of its own when threaded and one can be had;
    // else they are made by makeHere. The reader thread has the file's next blocks read ahead
    // as blocksAhead says, until it ends.
    void start(std::shared_ptr<LineReader> reader, bool threaded,
               const ReadingAhead& blocksAhead = {});
    // True when the run's thread makes the records (makeHere), not a reader thread (next).
    bool madeHere() const { return here_; }

    // The next record from the reader thread, waiting for it; raises a failure met while
    // reading where it stood.
    LineRecord next() { return records_.next(); }
    // What next() runs now and then while it waits (RecordReader::whileWaiting).
    void whileWaiting(std::function<void()> serve) { records_.whileWaiting(std::move(serve)); }
    // On the run's thread: makes the records and has steps (a final ScanSteps) make each
    // record's steps at once, until one stops the scan or ends the file (the outcome). A
    // failure while reading is raised where it stands among them.
    template <class Steps>
    Replayed makeHere(Steps& steps);

    // Ends the reading and joins the thread; then nothing reads the file any more.
    void stop();

private:
    void read();
    void onBlock();

    const RepeatShards* shards_;
    Answerers* answerers_;
    std::shared_ptr<LineReader> reader_;  // set by start
    ReadingAhead blocksAhead_;            // set by start
    RecordQueue queue_;
    // Each on lines of cache of its own: each thread changes its side at every record.
    alignas(64) RecordWriter writer_{queue_};
    alignas(64) RecordReader records_{queue_};
    alignas(64) std::thread thread_;
    ScanSteps* hereSteps_ = nullptr;  // while makeHere makes the records
    bool here_ = false;               // the run's thread makes the records
    bool served_ = false;             // the answerers serve queue_
    std::size_t blocksRead_ = 0;      // by the reader thread
};

template <class Steps>
Replayed ReadAhead::makeHere(Steps& steps) {
    ImmediateReplay<Steps> immediate(steps);
    RecordMaker<ImmediateReplay<Steps>> maker(*reader_, immediate, shards_);
    hereSteps_ = &steps;
    try {
        while (immediate.outcome() == Replayed::On && maker.step()) {
        }
    } catch (...) {
        hereSteps_ = nullptr;
        throw;
    }
    hereSteps_ = nullptr;
    return immediate.outcome();
}

}  // namespace quarnel
