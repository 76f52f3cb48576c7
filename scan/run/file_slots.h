#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "scan/read/byte_source.h"
#include "scan/read/line_reader.h"

namespace quarnel {

// The file slots: two numbered holders of one open file each, shared by the whole program:
// main() makes them and hands them to the window, which hands them to its scan run. Slot 1
// holds the file being scanned, slot 2 the file being counted. In the run, the tests and
// here, "slot" alone means one of these.
class FileSlots {
public:
    static constexpr int kScanSlot = 1;
    static constexpr int kCountSlot = 2;

    explicit FileSlots(SourceOpener opener = openFileSource);

    // Opens path into slot, calling afterEachBlock (when given) whenever the reader has read a
    // block of the file, so a long pass over it can let the window breathe; for blocks other
    // threads read (a counting pass split among them), on the reader's thread as it learns
    // of them. ScanFailure 55
    // when the slot holds a file, or the open failure.
    void open(int slot, const std::string& path, std::function<void()> afterEachBlock);
    // The reader in slot, shared so a reader stays alive while its lines are in use even if
    // the slot is closed meanwhile. ScanFailure 52 when the slot holds no file.
    std::shared_ptr<LineReader> reader(int slot) const;
    // True while slot still holds this very reader (a null reader: while it holds none).
    bool holds(int slot, const LineReader* reader) const;
    // Closing an empty slot does nothing.
    void close(int slot);

private:
    // Index into slots_; ScanFailure 52 for a number that names no slot.
    static std::size_t indexOf(int slot);

    SourceOpener opener_;
    std::array<std::shared_ptr<LineReader>, 2> slots_;
};

}  // namespace quarnel
