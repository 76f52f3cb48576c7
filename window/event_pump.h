#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quarnel {

// Serves the event loop from inside a running scan. The scan offers far more yields than the
// loop needs (one per character of a candidate), and processing events is costly, so an
// offer is taken only once the interval has passed since the last time; the rest cost a
// clock read. Before each pump, beforePump runs so the widgets show the latest state.
class EventPump {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{8};

    explicit EventPump(std::chrono::milliseconds interval = kDefaultInterval,
                       std::function<void()> beforePump = {});

    // Pumps when the interval has passed; returns whether it did.
    bool offer();

private:
    std::int64_t interval_;  // nanoseconds
    std::function<void()> beforePump_;
    std::int64_t nextPump_ = 0;  // on the clock of event_pump.cpp, nanoseconds
};

}  // namespace quarnel
