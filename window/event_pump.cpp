#include "event_pump.h"

#include <QCoreApplication>

namespace quarnel {

EventPump::EventPump(std::chrono::milliseconds interval, std::function<void()> beforePump)
    : interval_(interval), beforePump_(std::move(beforePump)) {}

bool EventPump::offer() {
    if (!nextPump_.hasExpired()) return false;
    if (beforePump_) beforePump_();
    QCoreApplication::processEvents();
    // Counted from the end of the pump: a handler that ran long inside it (a modal box, a
    // nested run) must not leave the scan pumping at every yield afterwards.
    nextPump_.setRemainingTime(interval_);
    return true;
}

}  // namespace quarnel
