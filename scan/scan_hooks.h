#pragma once

#include <cstdint>

namespace quarnel {

// What the per-line scan asks of its caller while it works.
class ScanHooks {
public:
    virtual ~ScanHooks() = default;

    // True when a stop has been requested.
    virtual bool chkStop() = 0;

    // Lets the window's event loop process what is pending.
    virtual void pumpEvents() = 0;

    // The walks over a candidate yield once per character with nothing observable between
    // the yields, so they are handed over as one call with their count. An implementation
    // that serves the event loop by time may serve them all at once.
    virtual void pumpEvents(std::uint64_t times) {
        for (; times > 0; --times) pumpEvents();
    }

    // Called after every candidate, accepted or not, with the address count as it stands.
    virtual void candDone(std::int64_t mailCtr) = 0;
};

}  // namespace quarnel
