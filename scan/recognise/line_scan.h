#pragma once

#include <cstdint>
#include <string_view>

#include "scan/index/results_text.h"
#include "scan/recognise/candidate_walk.h"
#include "scan/recognise/scan_hooks.h"

namespace quarnel {

// The scan of one line on its own, step by step as the run makes it. The run does not call
// it (it replays the records of its lines through acceptCandidate); tests, fuzz targets and
// benchmarks compare the run against it.

// Scans one line: every maximal run of address characters holding an "@" is a candidate;
// accepted ones are added to foundMails and counted in mailCtr. Returns true when the scan
// ended because chkStop answered true. The line must stay alive for the whole call (the
// hooks may run any window handler).
bool scanLine(std::string_view line, std::string_view sepVal, ResultsText& foundMails,
              std::int64_t& mailCtr, ScanHooks& hooks);

// The same scan of one line, handed over in pieces, so a line of any length can be scanned
// without being held whole: every hook call, candidate and result is the one scanLine gives
// for the whole line.
class LineScan final : private CandidateSink {
public:
    LineScan(std::string_view sepVal, ResultsText& foundMails, std::int64_t& mailCtr,
             ScanHooks& hooks);

    // A piece the line goes on after; it need only stay alive for the call. Returns true once
    // the scan has stopped on request: the rest of the line is then not looked at.
    bool add(std::string_view piece) { return walk_.add(piece); }
    // The last piece of the line, possibly empty. Returns true when the scan stopped on
    // request.
    bool finish(std::string_view lastPiece = {}) { return walk_.finish(lastPiece); }

private:
    bool chkStop() override { return hooks_.chkStop(); }
    void pumpEvents(std::uint64_t yields) override { hooks_.pumpEvents(yields); }
    void candidate(std::string_view candidate) override;

    std::string_view sepVal_;
    ResultsText& foundMails_;
    std::int64_t& mailCtr_;
    ScanHooks& hooks_;
    CandidateWalk walk_{*this};
};

}  // namespace quarnel
