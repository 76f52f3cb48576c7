#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/read/blocks_ahead.h"
#include "scan/read/count_split.h"

namespace quarnel {

// The threads a run uses beside its own: a reader thread for each file, and answerers that
// answer the repeat test ahead of the run's thread, one per shard of the addresses.
struct ScanThreads {
    bool readAhead = false;
    std::size_t answerers = 0;  // with readAhead only
    // A file whose counting pass read fewer bytes has its repeat tests answered by the run's
    // thread, through the answerers' shards: waking the answerers would cost more.
    std::uint64_t answerersFrom = std::uint64_t{256} << 10;
    // The scan's blocks read ahead of the reader thread where the file is large (readAhead
    // only).
    ReadingAhead blocksAhead{};
    // The counting pass, shared out among this many threads where the file is large.
    CountSplit counting;

    // As many as the cores the process may use: on one core the run's thread does everything
    // itself; on more, a reader thread and one answerer per core, and the counting pass on
    // every core.
    static ScanThreads byCores();
};

}  // namespace quarnel
