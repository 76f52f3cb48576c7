#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/run/texts.h"

namespace quarnel {

enum class BoxIcon { None, Critical, Information };

// Everything of the window that a scan run reads or writes. The window implements it with
// its widgets; the engine's tests use a recording fake.
class Surface {
public:
    virtual ~Surface() = default;

    // Read.
    virtual std::string sourceText() const = 0;  // text of txtFileScan, UTF-8
    virtual bool commaSelected() const = 0;      // mailSepOpComma
    virtual std::string runState() const = 0;    // state word carried by bnScan

    // Written.
    virtual void setRunState(std::string_view word) = 0;
    virtual void setCaption(std::string_view caption) = 0;
    virtual void setTitle(std::string_view title) = 0;
    virtual void setStatus(std::string_view text) = 0;
    virtual void setProgressShown(bool shown) = 0;
    virtual void setProgressMaximum(std::int64_t maximum) = 0;
    virtual void setProgressValue(std::int64_t value) = 0;
    // txtDisplayBox. The text stays in place, and its first text.size() bytes unchanged, until
    // the next call, so a window may read it where it lies instead of copying it; between calls
    // during a run it only grows at its end.
    virtual void setResults(std::string_view text) = 0;

    // The title during a run: "Scanning... ", the count after a blank, " mail(s) found".
    // Called after every candidate, so a window may keep the count and write the title when
    // it next paints.
    virtual void setTitleCount(std::int64_t mailCtr) { setTitle(texts::scanningTitle(mailCtr)); }

    // The line about to be read: the progress value and the status text, in that order. Called
    // for every line, so a window may keep the number and write both when it next paints.
    virtual void setLineCounter(std::int64_t lineCtr) {
        setProgressValue(lineCtr);
        setStatus(std::to_string(lineCtr));
    }

    // The lines first to last, stepped over together with nothing offered to the window
    // between them: one setLineCounter each, which a window may fold into the last.
    virtual void setLineCounters(std::int64_t first, std::int64_t last) {
        for (std::int64_t lineCtr = first; lineCtr <= last; ++lineCtr) setLineCounter(lineCtr);
    }

    // A modal box with a single OK button; returns when dismissed. An empty title shows the
    // application title.
    virtual void showMessage(std::string_view text, std::string_view title, BoxIcon icon) = 0;

    // The scan's one yield: lets the window's event loop run when the window finds it due.
    // `yields` is how many of the per-line scan's yields the call stands for (one for each
    // character its walks step over and one after each candidate, handed over together when
    // nothing observable lies between them); 0 for a turn offered between lines or while a
    // file is read. `bytes` is how much of the file the scan has read since its last call. A
    // window that serves its loop by time weighs both, so it need not read a clock at every
    // call of a file of millions of short lines.
    virtual void pumpEvents(std::uint64_t yields, std::uint64_t bytes) = 0;

    // The run's thread waits for what other threads read or answer ahead of it, and asks this
    // as it begins to wait and every few milliseconds meanwhile; nothing of the scan lies
    // between two calls, so this is no yield of the scan. A window that serves its loop by
    // time may serve it here, so it is never left unserved while a file is read slowly or an
    // answer takes long, and may do work of its own that does not touch the scan.
    virtual void waitForRecords() {}
};

}  // namespace quarnel
