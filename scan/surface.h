#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/texts.h"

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
    virtual void setResults(std::string_view text) = 0;  // txtDisplayBox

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

    // The per-line scan's yield: let the event loop process what is pending.
    virtual void pumpEvents() = 0;
    virtual void pumpEvents(std::uint64_t times) {
        for (; times > 0; --times) pumpEvents();
    }

    // Offered between lines and during the counting pass so the window never goes unserved
    // for long; the surface decides, by time, whether to serve the event loop now.
    virtual void offerEvents() = 0;
};

}  // namespace quarnel
