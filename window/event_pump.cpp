#include "window/event_pump.h"

#include <QCoreApplication>
#include <ctime>

namespace quarnel {
namespace {

// Read up to a million times in a large run. Where there is one, the coarse monotonic clock
// is the cheaper read (it takes no hardware counter), and its few milliseconds of resolution
// are fine for an interval of 8.
std::int64_t nowNanoseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

}  // namespace

EventPump::EventPump(std::chrono::milliseconds interval, std::function<void()> beforePump)
    : interval_(std::chrono::duration_cast<std::chrono::nanoseconds>(interval).count()),
      beforePump_(std::move(beforePump)) {}

bool EventPump::offer(std::uint64_t work) {
    work_ += work + kWorkPerOffer;
    if (interval_ > 0 && work_ < kWorkPerClockRead) return false;
    work_ = 0;
    if (nowNanoseconds() < nextPump_) return false;
    if (beforePump_) beforePump_();
    QCoreApplication::processEvents();
    // Counted from the end of the pump: a handler that ran long inside it (a modal box, a
    // nested run) must not leave the scan pumping at every yield afterwards.
    nextPump_ = nowNanoseconds() + interval_;
    return true;
}

}  // namespace quarnel
