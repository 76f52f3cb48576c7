#pragma once

#include <cstdint>
#include <string_view>

#include "results_text.h"
#include "scan_hooks.h"

namespace quarnel {

// Scans one line: every maximal run of address characters holding an "@" is a candidate;
// accepted ones are added to foundMails and counted in mailCtr. Returns true when the scan
// ended because chkStop answered true. The line must stay alive for the whole call (the
// hooks may run any window handler).
bool scanLine(std::string_view line, std::string_view sepVal, ResultsText& foundMails,
              std::int64_t& mailCtr, ScanHooks& hooks);

// Judges one candidate. Returns the address to accept, a prefix of getPreVal, or an empty
// view for a rejection.
std::string_view extractMailVal(std::string_view getPreVal, const ResultsText& foundMails);

// True when getMail occurs anywhere in the results text.
bool chkDupl(std::string_view getMail, const ResultsText& foundMails);

}  // namespace quarnel
