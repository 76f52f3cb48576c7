#pragma once

// The fast per-line scan and the plain reference side by side over the same lines, with the
// same separator and the same stop answers, each into its own results text, count and hook
// log: what the equivalence test and the fuzz targets of the scan and the line reader compare
// after every line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/index/results_text.h"
#include "tests/support/hook_log.h"
#include "tests/support/reference_scan.h"

namespace quarnel::testing {

// Where a line left the two scans apart: the first of "stopped", "results text", "mailCtr"
// and "hook calls" that differs, and what each side holds there.
struct ScanMismatch {
    const char* what;
    std::string fast;
    std::string plain;
};

// The caller scans each line the fast way (whole, or in pieces) through fastFound, fastCtr
// and fastHooks, then hands the same line and the fast scan's answer to compareLine.
class ScanAgainstReference {
public:
    // fastFound is the caller's, so that one results text may serve many runs.
    ScanAgainstReference(ResultsText& fastFound, std::string sep)
        : fastFound(fastFound),
          sep_(std::move(sep)),
          plain_{[this] { return plainHooks_.chkStop(); }, [this] { plainHooks_.pumpEvents(1); },
                 [this](std::int64_t mailCtr) { plainHooks_.candDone(mailCtr); }} {}
    ScanAgainstReference(const ScanAgainstReference&) = delete;
    ScanAgainstReference& operator=(const ScanAgainstReference&) = delete;

    // Both results texts as they are on entry.
    void startFrom(std::string_view results) {
        fastFound.assign(results);
        plainFound_.assign(results);
    }

    // From here on, the k-th stop test of either scan answers stops[k], false once they run
    // out.
    void answerStops(std::vector<bool> stops) {
        fastHooks = HookLog();
        fastHooks.stopAnswers = stops;
        plainHooks_ = HookLog();
        plainHooks_.stopAnswers = std::move(stops);
    }

    // Runs the reference over line and compares; the hook calls are compared line by line, so
    // neither log grows over a whole run.
    std::optional<ScanMismatch> compareLine(std::string_view line, bool fastStopped) {
        const bool plainStopped =
            reference::scanLine(std::string(line), sep_, plainFound_, plainCtr_, plain_);
        std::optional<ScanMismatch> mismatch;
        if (fastStopped != plainStopped) {
            mismatch = {"stopped", fastStopped ? "true" : "false", plainStopped ? "true" : "false"};
        } else if (fastFound.text() != plainFound_) {
            mismatch = {"results text", std::string(fastFound.text()), plainFound_};
        } else if (fastCtr != plainCtr_) {
            mismatch = {"mailCtr", std::to_string(fastCtr), std::to_string(plainCtr_)};
        } else if (fastHooks.events != plainHooks_.events) {
            mismatch = {"hook calls", fastHooks.text(), plainHooks_.text()};
        }
        fastHooks.events.clear();
        plainHooks_.events.clear();
        return mismatch;
    }

    ResultsText& fastFound;
    std::int64_t fastCtr = 0;
    HookLog fastHooks;

private:
    std::string sep_;
    std::string plainFound_;
    std::int64_t plainCtr_ = 0;
    HookLog plainHooks_;
    reference::Hooks plain_;
};

}  // namespace quarnel::testing
