#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quarnel {

// Serves the event loop from inside a running scan. The scan offers far more turns than the
// loop needs (one per line and per candidate, and per character of a candidate), and
// processing events is costly, so a turn is taken only once the interval has passed since the
// last one. Even a clock read costs at every line of a file of millions of short lines, so
// each offer carries the work the scan did since the previous one, and the clock is read
// only once enough work has gathered; with an interval of 0 every offer is served. Before each
// pump, beforePump runs so the widgets show the latest state.
class EventPump {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{8};
    // Work between clock reads, in bytes read and yields made: a long line's text between
    // candidates counts only by its candidates, so this is kept to a millisecond or so of
    // scanning there, and still to hundreds of short lines per clock read.
    static constexpr std::uint64_t kWorkPerClockRead = std::uint64_t{16} << 10;
    // What an offer counts besides its work: the cost of a line or a candidate that its bytes
    // leave out, so 1024 short lines or candidates also make a clock read.
    static constexpr std::uint64_t kWorkPerOffer = 16;

    explicit EventPump(std::chrono::milliseconds interval = kDefaultInterval,
                       std::function<void()> beforePump = {});

    // Pumps when the interval has passed; returns whether it did.
    bool offer(std::uint64_t work = 0);

private:
    std::int64_t interval_;  // nanoseconds
    std::function<void()> beforePump_;
    std::int64_t nextPump_ = 0;  // on the clock of event_pump.cpp, nanoseconds
    // Work gathered since the last clock read; the first offer reads it.
    std::uint64_t work_ = kWorkPerClockRead;
};

}  // namespace quarnel
