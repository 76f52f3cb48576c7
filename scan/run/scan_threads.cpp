#include "scan/run/scan_threads.h"

#include <algorithm>

#include "scan/index/usable_cores.h"
#include "scan/run/record_queue.h"

namespace quarnel {

// A few blocks ahead: one thread reading from the page cache outpaces the reader thread's
// scan, and the blocks it read are still in the cache the two share when scanned, which many
// more would not be.
constexpr std::size_t kBlocksAhead = 4;

// The answerers carry most of a dump's work, the reader thread and the run's thread much less
// and with waits: one answerer per core keeps every core busy (on 2 cores the run takes about
// 0.6 the time it takes with one answerer).
ScanThreads ScanThreads::byCores() {
    const std::size_t cores = usableCores();
    if (cores <= 1) return {};
    ScanThreads threads;
    threads.readAhead = true;
    threads.answerers = std::min(cores, RecordQueue::kMaxAnswerers);
    threads.counting.threads = cores;
    threads.blocksAhead.blocks = kBlocksAhead;
    return threads;
}

}  // namespace quarnel
