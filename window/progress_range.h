#pragma once

#include <algorithm>
#include <cstdint>

namespace quarnel {

// A run's progress (lines of a file, 64-bit) as a QProgressBar can show it (int).
//  - Counts beyond int are scaled down together, so the bar keeps its proportions.
//  - A maximum of 0 (an empty file) shows as an empty bar of range 0 to 1; QProgressBar
//    would take 0 to 0 for "busy" and animate for the whole run.
//  - A value above the maximum (a file that grew after it was counted) raises the maximum to
//    it, so the bar shows full instead of dropping the value.
class ProgressRange {
public:
    void setMaximum(std::int64_t maximum);
    // Here, so the call a scan makes for every line can be inlined.
    void setValue(std::int64_t value) {
        value_ = std::max<std::int64_t>(value, 0);
        maximum_ = std::max(maximum_, value_);
    }

    int barMaximum() const;
    int barValue() const;

private:
    std::int64_t divisor() const;

    std::int64_t maximum_ = 100;
    std::int64_t value_ = 0;
};

}  // namespace quarnel
