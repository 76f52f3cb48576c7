#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scan/index/results_text.h"
#include "scan/read/scan_failure.h"
#include "scan/recognise/scan_hooks.h"
#include "scan/run/file_slots.h"
#include "scan/run/read_ahead.h"
#include "scan/run/scan_list.h"
#include "scan/run/surface.h"

namespace quarnel {

// The scan run behind the scan button: the start/stop command, the state word's toggle, the
// run over the scan list and the counting pass. Whoever owns it (the main window) owns its
// surface beside it and drives the runs; the scan list and the results text live here and
// outlive a run.
class Scanner {
public:
    // Who reads a file while it is scanned: a reader thread beside the run's thread where the
    // system has more than one core, or always (the tests run both ways), or never.
    enum class Reading { ByCores, AheadOnThread, OnRunThread };

    explicit Scanner(Surface& surface, FileSlots& fileSlots, Reading reading = Reading::ByCores);

    // The click handling of bnScan (and Esc): flips the state word and, on a start, runs the
    // scan list from the source text with fresh results.
    void startStop();

    const ScanList& fileNames() const { return fileNames_; }
    const ResultsText& foundMails() const { return foundMails_; }
    // True while a run is under way (also inside a nested start).
    bool running() const { return runDepth_ > 0; }

private:
    // Flips the state word between "stop" and "start", and the caption with it.
    void toggleBn();
    // One run over the scan list, each address followed by sepVal; every failure ends here.
    void scanMailAdd(std::string_view sepVal);
    // The counting pass over entry fCtr in slot 2: shows the progress bar and sets its maximum.
    void progInit(std::size_t fCtr);
    void runEntries(std::string_view sepVal);
    bool lastEntryBlank() const;
    // Scans entry i in slot 1; true when the scan stopped on request.
    bool scanEntry(std::size_t i, std::string_view sepVal, std::int64_t& mailCtr, ScanHooks& hooks);
    // The start of every turn of the line loop: true on a stop; fails when slot 1 no longer
    // holds reader.
    bool stopAtTurn(const LineReader* reader, ScanHooks& hooks);
    // The lines of the file in slot 1, read here; true when the scan stopped on request.
    bool scanLines(const std::shared_ptr<LineReader>& reader, std::string_view sepVal,
                   std::int64_t& mailCtr, ScanHooks& hooks);
    // The same steps, as the reader thread hands them over.
    bool replayLines(ReadAhead& ahead, const LineReader* reader, std::string_view sepVal,
                     std::int64_t& mailCtr, ScanHooks& hooks);
    void endRun(std::int64_t mailCtr);
    void handleFailure(Failure failure);
    void handleFailure(Failure failure, const std::string& description);

    Surface& surface_;
    FileSlots& slots_;
    ScanList fileNames_;
    ResultsText foundMails_;
    int runDepth_ = 0;
    bool readAhead_;
};

}  // namespace quarnel
