#pragma once

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace quarnel::bench {

// Measures the longest time the event loop went unserved: a 1 ms timer can only fire when the
// loop runs, so the largest gap between its firings (and from the start to the first one,
// and from the last one to the stop) is the longest stretch nobody served the window.
// startPhase() begins a new phase with a longest gap of its own; a gap that spans the change
// counts to the phase in which it ends.
class LoopGapMeter : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    LoopGapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] { mark(); });
    }

    void start() {
        longest_ = phaseLongest_ = Clock::duration::zero();
        started_ = last_ = Clock::now();
        longestEnded_ = started_;
        timer_.start();
    }

    void startPhase() { phaseLongest_ = Clock::duration::zero(); }
    // The longest gap of the phase, the one still open included.
    Clock::duration closePhase() {
        mark();
        return phaseLongest_;
    }

    void stop() {
        mark();
        timer_.stop();
    }

    Clock::duration longest() const { return longest_; }
    // When the longest gap ended, counted from start(): tells which phase of a run it was.
    Clock::duration longestEndedAfter() const { return longestEnded_ - started_; }

private:
    void mark() {
        const auto now = Clock::now();
        phaseLongest_ = std::max(phaseLongest_, now - last_);
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestEnded_ = now;
        }
        last_ = now;
    }

    QTimer timer_;
    Clock::time_point started_;
    Clock::time_point last_;
    Clock::time_point longestEnded_;
    Clock::duration longest_{};
    Clock::duration phaseLongest_{};
};

}  // namespace quarnel::bench
