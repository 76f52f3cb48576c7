/*
 * Clamps a 64-bit maximum and value, then divides both by one shared divisor to fit int.
 */
#include "window/progress_range.h"

#include <algorithm>
#include <limits>

namespace quarnel {

void ProgressRange::setMaximum(std::int64_t maximum) {
    maximum_ = std::max<std::int64_t>(maximum, 0);
    value_ = std::min(value_, maximum_);
}

std::int64_t ProgressRange::divisor() const {
    constexpr std::int64_t kBarLimit = std::numeric_limits<int>::max();
    // Rounds up: a maximum of 2147483648 gives 2147483647 / 2147483647 + 1 = 2, so the bar's
    // maximum is 1073741824.
    return maximum_ <= kBarLimit ? 1 : (maximum_ - 1) / kBarLimit + 1;
}

int ProgressRange::barMaximum() const {
    return static_cast<int>(std::max<std::int64_t>(maximum_ / divisor(), 1));
}

int ProgressRange::barValue() const {
    return static_cast<int>(value_ / divisor());
}

}  // namespace quarnel
