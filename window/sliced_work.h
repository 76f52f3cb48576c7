#pragma once

#include <QTimer>
#include <functional>

namespace quarnel {

// Long work done a slice per turn of the event loop, so that it never holds the window up: a
// zero timer whose every turn runs step() again and again until done() answers true or the
// slice's time is spent. Once done() answers true after a turn, it stops and calls finished.
// Work finished outside the loop (a caller that needs it whole at once) stops it with stop().
class SlicedWork {
public:
    SlicedWork(qint64 sliceMs, std::function<void()> step, std::function<bool()> done,
               std::function<void()> finished = {});
    SlicedWork(const SlicedWork&) = delete;
    SlicedWork& operator=(const SlicedWork&) = delete;

    void start() { timer_.start(); }
    void stop() { timer_.stop(); }

private:
    void turn();

    qint64 sliceMs_;
    std::function<void()> step_;
    std::function<bool()> done_;
    std::function<void()> finished_;
    QTimer timer_;
};

}  // namespace quarnel
