#include "scan/recognise/line_scan.h"

#include <cstddef>

#include "scan/recognise/address_recognition.h"

namespace quarnel {
namespace {

// The pieces a whole line is handed to the walks in.
constexpr std::size_t kWalkBatch = std::size_t{1} << 20;

}  // namespace

bool scanLine(std::string_view line, std::string_view sepVal, ResultsText& foundMails,
              std::int64_t& mailCtr, ScanHooks& hooks) {
    // Handed over a batch at a time, so a huge line yields at least once per batch walked.
    LineScan scan(sepVal, foundMails, mailCtr, hooks);
    for (; line.size() > kWalkBatch; line.remove_prefix(kWalkBatch)) {
        if (scan.add(line.substr(0, kWalkBatch))) return true;
    }
    return scan.finish(line);
}

LineScan::LineScan(std::string_view sepVal, ResultsText& foundMails, std::int64_t& mailCtr,
                   ScanHooks& hooks)
    : sepVal_(sepVal), foundMails_(foundMails), mailCtr_(mailCtr), hooks_(hooks) {}

void LineScan::candidate(std::string_view candidate) {
    acceptCandidate(extractMailVal(candidate, foundMails_), sepVal_, foundMails_, mailCtr_, hooks_);
}

}  // namespace quarnel
