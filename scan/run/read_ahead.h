#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "scan/read/line_reader.h"
#include "scan/run/answerers.h"
#include "scan/run/line_records.h"
#include "scan/run/record_queue.h"

namespace quarnel {

// The records of one file's scan. It reads the file's blocks, cuts its lines, walks them for
// candidates and judges each by the rules that depend on it alone, and hands the steps of the
// scan loop to the run's thread as line records, which that thread replays: on a reader thread
// of its own, where the queue between the two is all they share, or on the run's thread
// itself, a few steps each time it has replayed what was made. It reads no further than a
// stop, a failure or the end of the file; a failure travels as the last record.
//
// Given the run's repeat shards, it names each candidate's shard in its record; given the
// run's answerers too, it has them answer the candidates' repeat tests on the records' way to
// the run's thread. The shards then hold every candidate of theirs up to the last one the
// run's thread has taken, and possibly some after it: the run must not ask them again once it
// stopped early.
class ReadAhead {
public:
    // Slabs of the queue and their size: 16 MiB in all, so the answerers and the run's thread
    // meet a few times per block of the file, and the reader runs ahead by many blocks.
    static constexpr std::size_t kSlabs = 64;
    static constexpr std::size_t kSlabBytes = std::size_t{256} << 10;
    // The most of a line walked in one step: its records fit in a few slabs, so the run's
    // thread, making them itself, never finds the ring full.
    static constexpr std::size_t kStepBytes = std::size_t{64} << 10;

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

    // Begins to make reader's records: on a thread of its own when threaded and one can be
    // had, else on the run's thread as next() asks for them.
    void start(std::shared_ptr<LineReader> reader, bool threaded);

    // The next record, waiting for it; raises a failure met while reading where it stood.
    LineRecord next() { return records_.next(); }

    // Ends the reading and joins the thread; then nothing reads the file any more.
    void stop();

private:
    class Maker;

    void read();
    void makeHere();
    void onBlock();

    const RepeatShards* shards_;
    Answerers* answerers_;
    RecordQueue queue_;
    // Each on lines of cache of its own: each thread changes its side at every record.
    alignas(64) RecordWriter writer_{queue_};
    alignas(64) RecordReader records_{queue_, [this] { makeHere(); }};
    alignas(64) std::unique_ptr<Maker> maker_;  // set by start
    std::thread thread_;
    bool here_ = false;    // the run's thread makes the records
    bool served_ = false;  // the answerers serve queue_
};

}  // namespace quarnel
