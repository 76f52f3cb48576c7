#include "window/sliced_work.h"

#include <QElapsedTimer>
#include <utility>

namespace quarnel {

SlicedWork::SlicedWork(qint64 sliceMs, std::function<void()> step, std::function<bool()> done,
                       std::function<void()> finished)
    : sliceMs_(sliceMs),
      step_(std::move(step)),
      done_(std::move(done)),
      finished_(std::move(finished)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { turn(); });
}

void SlicedWork::turn() {
    QElapsedTimer slice;
    slice.start();
    do {
        step_();
    } while (!done_() && slice.elapsed() < sliceMs_);
    if (!done_()) return;
    timer_.stop();
    if (finished_) finished_();
}

}  // namespace quarnel
