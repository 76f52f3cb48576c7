#pragma once

// The plain, literal form of the per-line scan and the duplicate test: 1-based positions,
// a text searched from its first character for every candidate, one yield per character.
// The fast engine is compared against it.

#include <cstdint>
#include <functional>
#include <string>

namespace reference {

struct Hooks {
    std::function<bool()> chkStop;
    std::function<void()> pumpEvents;
    std::function<void(std::int64_t)> candDone;
};

inline bool isAddressChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@' ||
           c == '.' || c == '-' || c == '_';
}

inline bool isEndChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Character at 1-based position p.
inline char at(const std::string& s, std::int64_t p) {
    return s[static_cast<std::size_t>(p - 1)];
}

inline std::string trimSpaces(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

inline bool chkDupl(const std::string& getMail, const std::string& foundMails) {
    return foundMails.find(getMail) != std::string::npos;
}

inline std::string extractMailVal(std::string getPreVal, const std::string& foundMails) {
    const auto len = static_cast<std::int64_t>(getPreVal.size());
    if (!isEndChar(at(getPreVal, 1))) return "";
    if (!isEndChar(at(getPreVal, len))) return "";
    int ats = 0;
    for (std::int64_t p = 1; p <= len; ++p) {
        if (at(getPreVal, p) == '@' && ++ats > 1) return "";
    }
    std::int64_t lastDot = 0;
    for (std::int64_t p = len; p >= 1; --p) {
        if (at(getPreVal, p) == '.') {
            lastDot = p;
            break;
        }
    }
    if (lastDot > 0 && len - lastDot >= 4) getPreVal = getPreVal.substr(0, lastDot - 1);
    if (chkDupl(getPreVal, foundMails)) return "";
    return getPreVal;
}

inline bool scanLine(std::string line, const std::string& sepVal, std::string& foundMails,
                     std::int64_t& mailCtr, const Hooks& hooks) {
    std::string rest = line;
    for (;;) {
        if (hooks.chkStop()) return true;
        if (rest.find('@') == std::string::npos || rest.size() <= 1) return false;
        std::int64_t p = static_cast<std::int64_t>(rest.find('@')) + 1;
        for (;;) {
            if (!isAddressChar(at(rest, p))) break;
            p = p - 1;
            if (p == 0) break;
            hooks.pumpEvents();
        }
        const std::int64_t startPos = p + 1;
        p = startPos;
        for (;;) {
            if (p > static_cast<std::int64_t>(rest.size()) || !isAddressChar(at(rest, p))) break;
            p = p + 1;
            hooks.pumpEvents();
        }
        const std::int64_t endPos = p;
        const std::string candidate = rest.substr(static_cast<std::size_t>(startPos - 1),
                                                  static_cast<std::size_t>(endPos - startPos));
        const std::string address = extractMailVal(candidate, foundMails);
        if (!address.empty()) {
            mailCtr = mailCtr + 1;
            // Blank once spaces are trimmed, without copying the text for every address.
            if (foundMails.find_first_not_of(' ') == std::string::npos) {
                foundMails = address;
            } else {
                foundMails += sepVal;
                foundMails += address;
            }
        }
        hooks.candDone(mailCtr);
        // The rest from endPos on, cut in place: a long line is not copied for every candidate.
        if (endPos > static_cast<std::int64_t>(rest.size())) {
            rest.clear();
        } else {
            rest.erase(0, static_cast<std::size_t>(endPos - 1));
        }
        hooks.pumpEvents();
    }
}

}  // namespace reference
