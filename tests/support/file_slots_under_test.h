#pragma once

#include <string>
#include <utility>

#include "scan/run/file_slots.h"

namespace quarnel::testing {

// File slots whose opener a test may change at any time, also after handing them to a run or
// a window, so that the test decides what each open finds.
class SettableFileSlots : public FileSlots {
public:
    SettableFileSlots() : FileSlots([this](const std::string& path) { return opener_(path); }) {}
    SettableFileSlots(const SettableFileSlots&) = delete;
    SettableFileSlots& operator=(const SettableFileSlots&) = delete;

    void setOpener(SourceOpener opener) { opener_ = std::move(opener); }

private:
    SourceOpener opener_ = openFileSource;
};

// True while slot holds a file.
inline bool isOpen(const FileSlots& fileSlots, int slot) {
    return !fileSlots.holds(slot, nullptr);
}

}  // namespace quarnel::testing
