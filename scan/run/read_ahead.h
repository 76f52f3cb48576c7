#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "scan/read/line_reader.h"
#include "scan/run/answerers.h"
#include "scan/run/line_records.h"
#include "scan/run/record_queue.h"

namespace quarnel {

// The reader thread of one file's scan. It reads the file's blocks, cuts its lines, walks
// them for candidates and judges each by the rules that depend on it alone, and hands the
// steps of the scan loop to the run's thread as line records, which that thread replays. The
// queue between them is all they share. It reads no further than a stop, a failure or the end
// of the file; a failure travels as the last record.
//
// Given the run's repeat shards, it names each candidate's shard in its record; given the
// run's answerers too, it has them answer the candidates' repeat tests on the records' way to
// the run's thread. The shards then hold every candidate of theirs up to the last one the
// run's thread has taken, and possibly some after it: the run must not ask them again once it
// stopped early.
class ReadAhead {
public:
    // Slabs of the queue and their size: a few MiB in all.
    static constexpr std::size_t kSlabs = 32;
    static constexpr std::size_t kSlabBytes = std::size_t{64} << 10;

    // shards: the run's, or null; answerers: the run's (over those shards), or null to leave
    // every repeat test to the run's thread.
    explicit ReadAhead(const RepeatShards* shards = nullptr, Answerers* answerers = nullptr);
    // Stops and joins the thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // What the file's reader calls after each block it reads: a turn for the window, as a
    // record while the thread reads, or offerInline called at once while the run's thread
    // reads for itself.
    std::function<void()> blockNotifier(std::function<void()> offerInline);

    // Begins to read reader ahead; false when no thread could be started, and the caller then
    // reads the file itself (and the shards have seen none of it).
    bool start(std::shared_ptr<LineReader> reader);

    // The next record, waiting for it; raises a failure met while reading where it stood.
    LineRecord next() { return records_.next(); }

    // Ends the reading and joins the thread; then nothing reads the file any more.
    void stop();

private:
    void read(LineReader& reader);
    void readLines(LineReader& reader);
    void onBlock();

    const RepeatShards* shards_;
    Answerers* answerers_;
    RecordQueue queue_;
    // Each on lines of cache of its own: each thread changes its side at every record.
    alignas(64) RecordWriter writer_{queue_};
    alignas(64) RecordReader records_{queue_};
    alignas(64) bool threaded_ = false;  // set before the thread starts, cleared after it is joined
    std::thread thread_;
    bool served_ = false;  // the answerers serve queue_
};

}  // namespace quarnel
