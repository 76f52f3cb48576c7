#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scan/index/results_text.h"
#include "scan/read/scan_failure.h"
#include "scan/recognise/scan_hooks.h"
#include "scan/run/file_slots.h"
#include "scan/run/read_ahead.h"
#include "scan/run/scan_list.h"
#include "scan/run/scan_threads.h"
#include "scan/run/surface.h"

namespace quarnel {

// The scan run behind the scan button: the start/stop command, the state word's toggle, the
// run over the scan list and the counting pass. Whoever owns it (the main window) owns its
// surface beside it and drives the runs; the scan list and the results text live here and
// outlive a run.
class Scanner {
public:
    explicit Scanner(Surface& surface, FileSlots& fileSlots,
                     ScanThreads threads = ScanThreads::byCores());

    // The click handling of bnScan (and Esc): flips the state word and, on a start, runs the
    // scan list from the source text with fresh results.
    void startStop();

    const ResultsText& foundMails() const { return foundMails_; }
    // True while a run is under way (also inside a nested start).
    bool running() const { return runDepth_ > 0; }

private:
    // The repeat test answered ahead for one run, by shards that hold what the run accepted.
    struct RunShards {
        std::unique_ptr<Answerers> answerers;  // null: the run's thread answers every test
        std::uint64_t clears = 0;              // clears_ when the run began
    };

    // Whether the run's shards still describe the results text: not once a start inside the
    // run has emptied it, nor once a file was read without them.
    bool shardsHold(const RunShards& run) const { return run.answerers && run.clears == clears_; }

    // The three steps below keep their short names, one of which the failure box shows
    // ("togbn called by error"), beside the descriptive names of the steps they call.
    // Flips the state word between "stop" and "start", and the caption with it.
    void toggleBn();
    // One run over the scan list, each address followed by sepVal; every failure ends here.
    void scanMailAdd(std::string_view sepVal);
    // The counting pass over entry fCtr in slot 2: shows the progress bar and sets its maximum.
    // Returns the bytes it read.
    std::uint64_t progInit(std::size_t fCtr);
    void runEntries(std::string_view sepVal);
    bool lastEntryBlank() const;
    // Scans entry i in slot 1; true when the scan stopped on request.
    // counted: the bytes its counting pass read.
    bool scanEntry(std::size_t i, std::uint64_t counted, std::string_view sepVal,
                   std::int64_t& mailCtr, ScanHooks& hooks, RunShards& run);
    // The start of every turn of the line loop: true on a stop; fails when slot 1 no longer
    // holds reader.
    bool stopAtTurn(const LineReader* reader, ScanHooks& hooks);
    // The lines of the file in slot 1, step by step as ahead makes their records; true when the
    // scan stopped on request.
    bool replayLines(ReadAhead& ahead, const LineReader* reader, std::string_view sepVal,
                     std::int64_t& mailCtr, ScanHooks& hooks, RunShards& run);
    // The steps of one file's scan loop, each as its record says (replayLines).
    class LineReplay;
    // The repeat test of a candidate the reader thread passed: by its answer from ahead, or
    // by its shard, or by the results text.
    bool isRepeat(const LineRecord& address, RunShards& run);
    // Tells an accepted address's shard where the run's thread placed it.
    void placeInShard(const LineRecord& address, RunShards& run);
    void endRun(std::int64_t mailCtr);
    void handleFailure(Failure failure);
    void handleFailure(Failure failure, const std::string& description);

    Surface& surface_;
    FileSlots& slots_;
    ScanList fileNames_;
    ResultsText foundMails_;
    int runDepth_ = 0;
    std::uint64_t clears_ = 0;  // how often a start has emptied the results text
    // The shards of the innermost run whose answerers may read the results text, or null:
    // those of the runs outside it were let go of when it started.
    RepeatShards* readingShards_ = nullptr;
    // The last run's answerers while they give their shards back, which for a dump of millions
    // of addresses held the window up for tens of milliseconds; joined by the next run.
    std::unique_ptr<Answerers> finishing_;
    ScanThreads threads_;
};

}  // namespace quarnel
