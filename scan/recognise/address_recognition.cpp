#include "scan/recognise/address_recognition.h"

#include <algorithm>

#include "scan/address_chars.h"

namespace quarnel {

std::string_view cutAtLastDot(std::string_view candidate) {
    const std::size_t lastDot = candidate.rfind('.');
    if (lastDot != std::string_view::npos && candidate.size() - lastDot - 1 >= 4) {
        return candidate.substr(0, lastDot);
    }
    return candidate;
}

std::string_view plausibleAddress(std::string_view candidate) {
    if (candidate.empty() || !isEndChar(candidate.front()) || !isEndChar(candidate.back())) {
        return {};
    }
    if (std::count(candidate.begin(), candidate.end(), '@') > 1) return {};
    return cutAtLastDot(candidate);
}

std::string_view extractMailVal(std::string_view getPreVal, ResultsText& foundMails) {
    const std::string_view address = plausibleAddress(getPreVal);
    if (address.empty() || chkDupl(address, foundMails)) return {};
    return address;
}

bool chkDupl(std::string_view getMail, ResultsText& foundMails) {
    return foundMails.contains(getMail);
}

void acceptCandidate(std::string_view address, std::string_view sepVal, ResultsText& foundMails,
                     std::int64_t& mailCtr, ScanHooks& hooks) {
    if (!address.empty()) {
        ++mailCtr;
        foundMails.add(address, sepVal);
    }
    hooks.candDone(mailCtr);
    hooks.pumpEvents(1);
}

}  // namespace quarnel
