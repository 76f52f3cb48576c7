#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/index/results_text.h"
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
// for the whole line. Between pieces only the run of address characters at the end of what
// was handed over is kept, since a later "@" may make it part of a candidate.
class LineScan {
public:
    LineScan(std::string_view sepVal, ResultsText& foundMails, std::int64_t& mailCtr,
             ScanHooks& hooks);

    // A piece the line goes on after; it need only stay alive for the call. Returns true once
    // the scan has stopped on request: the rest of the line is then not looked at.
    bool add(std::string_view piece);
    // The last piece of the line, possibly empty. Returns true when the scan stopped on
    // request.
    bool finish(std::string_view lastPiece = {});

private:
    bool scanPiece(std::string_view piece, bool last);
    void keepTrailingRun(std::string_view piece, std::size_t from);
    void dropRun();
    void judge(std::string_view candidate);
    void flushPumps();

    std::string_view sepVal_;
    ResultsText& foundMails_;
    std::int64_t& mailCtr_;
    ScanHooks& hooks_;

    std::uint64_t lineSize_ = 0;  // bytes of the line handed over before the current piece
    bool stopped_ = false;
    bool asked_ = false;    // the stop test of the current pass has been made
    bool walking_ = false;  // the forward walk of a candidate is under way
    // Before the "@" of a pass is found: the run of address characters that ends the bytes
    // handed over so far. During a forward walk: the candidate's bytes from earlier pieces.
    std::string run_;
    std::uint64_t runStart_ = 0;      // line position of run_'s first byte
    std::uint64_t pendingPumps_ = 0;  // yields of the walks not yet handed to the hooks
};

// The form a plausible candidate is kept in: cut just before its last dot when four or more
// characters follow that dot, whole otherwise.
std::string_view cutAtLastDot(std::string_view candidate);

// Judges one candidate. Returns the address to accept, a prefix of getPreVal, or an empty
// view for a rejection.
std::string_view extractMailVal(std::string_view getPreVal, ResultsText& foundMails);

// True when getMail occurs anywhere in the results text.
bool chkDupl(std::string_view getMail, ResultsText& foundMails);

}  // namespace quarnel
