#pragma once

#include <cstdint>

#include "scan/index/results_text.h"

namespace quarnel::testing {

// What tests change in a results text and the program never does: the longest text its
// indexes describe, made small so that a test passes it without gigabytes of text.
struct ResultsTextAccess {
    // Before anything is added.
    static void setMaxIndexedText(ResultsText& text, std::uint64_t bytes) {
        text.maxIndexedText_ = bytes;
    }
};

}  // namespace quarnel::testing
