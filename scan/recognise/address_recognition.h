#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/index/results_text.h"
#include "scan/recognise/candidate_walk.h"
#include "scan/recognise/scan_hooks.h"

namespace quarnel {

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

// The form a plausible candidate is kept in: cut just before its last dot when four or more
// characters follow that dot, whole otherwise.
std::string_view cutAtLastDot(std::string_view candidate);

// The rules of a candidate that depend on it alone: its ends, its one "@" and the last-dot
// cut. Returns the address to test for a repeat, a prefix of candidate, or an empty view for a
// rejection.
std::string_view plausibleAddress(std::string_view candidate);

// Judges one candidate. Returns the address to accept, a prefix of getPreVal, or an empty
// view for a rejection.
std::string_view extractMailVal(std::string_view getPreVal, ResultsText& foundMails);

// True when getMail occurs anywhere in the results text.
bool chkDupl(std::string_view getMail, ResultsText& foundMails);

// The end of every candidate, wherever it was walked: an accepted address (empty: none) is
// counted and added after sepVal, then the hooks hear that the candidate is done. Called
// straight after the duplicate test, with no yield between, so the test and the append see
// one results text.
void acceptCandidate(std::string_view address, std::string_view sepVal, ResultsText& foundMails,
                     std::int64_t& mailCtr, ScanHooks& hooks);

}  // namespace quarnel
