#pragma once

#include <cstdint>
#include <string_view>

#include "scan/index/results_text.h"
#include "scan/recognise/scan_hooks.h"

namespace quarnel {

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
