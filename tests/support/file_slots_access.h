#pragma once

#include <utility>

#include "scan/run/file_slots.h"

namespace quarnel::testing {

// What tests change in file slots and the program never does: the opener of slots already
// handed to a run, so that a test decides what each open finds.
struct FileSlotsAccess {
    static void setOpener(FileSlots& fileSlots, SourceOpener opener) {
        fileSlots.opener_ = std::move(opener);
    }
};

}  // namespace quarnel::testing
