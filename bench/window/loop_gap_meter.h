#pragma once

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>

namespace quarnel::bench {

// Measures the longest time the event loop went unserved: a 1 ms timer can only fire when the
// loop runs, so the largest gap between its firings (and from the start to the first one,
// and from the last one to the stop) is the longest stretch nobody served the window.
// startPhase() begins a new phase with a longest gap of its own; a gap that spans the change
// counts to the phase in which it ends. For that gap it also keeps how much processor time the
// window's thread had in it: far less than the gap means the thread waited (for another
// process, or for a core on a busy machine) rather than worked.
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
        lastCpu_ = threadCpu();
        longestEnded_ = started_;
        timer_.start();
    }

    void startPhase() { phaseLongest_ = phaseLongestCpu_ = Clock::duration::zero(); }
    // The longest gap of the phase, the one still open included.
    Clock::duration closePhase() {
        mark();
        return phaseLongest_;
    }

    void stop() {
        mark();
        timer_.stop();
    }

    Clock::duration phaseLongestCpu() const { return phaseLongestCpu_; }
    Clock::duration longest() const { return longest_; }
    // When the longest gap ended, counted from start(): tells which phase of a run it was.
    Clock::duration longestEndedAfter() const { return longestEnded_ - started_; }

private:
    void mark() {
        const auto now = Clock::now();
        const auto cpu = threadCpu();
        if (now - last_ > phaseLongest_) {
            phaseLongest_ = now - last_;
            phaseLongestCpu_ = cpu - lastCpu_;
        }
        lastCpu_ = cpu;
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestEnded_ = now;
        }
        last_ = now;
    }

    static Clock::duration threadCpu() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                           std::chrono::nanoseconds(now.tv_nsec));
    }

    QTimer timer_;
    Clock::time_point started_;
    Clock::time_point last_;
    Clock::time_point longestEnded_;
    Clock::duration longest_{};
    Clock::duration phaseLongest_{};
    Clock::duration phaseLongestCpu_{};
    Clock::duration lastCpu_{};
};

}  // namespace quarnel::bench
