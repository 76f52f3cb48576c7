#pragma once

#include <cstdint>

namespace quarnel {

// What the per-line scan asks of its caller while it works.
class ScanHooks {
public:
    virtual ~ScanHooks() = default;

    // True when a stop has been requested.
    virtual bool chkStop() = 0;

    // Lets the window's event loop process what is pending. The scan yields once per character
    // its walks step over and once after each candidate; `yields` is how many of those the
    // call stands for, since yields with nothing observable between them are handed over as
    // one call.
    virtual void pumpEvents(std::uint64_t yields) = 0;

    // Called after every candidate, accepted or not, with the address count as it stands.
    virtual void candDone(std::int64_t mailCtr) = 0;
};

}  // namespace quarnel
