#include "address_recognition.h"

#include <algorithm>
#include <cstring>

#include "address_chars.h"

namespace quarnel {
namespace {

// The walks yield once per character. They are pure, so their yields are handed over in
// batches; a batch is capped so that a huge run of address characters still yields often.
constexpr std::size_t kWalkBatch = std::size_t{1} << 20;

// Index of the first non-address character at or after from, or the size of text.
std::size_t endOfRun(std::string_view text, std::size_t from) {
    while (from < text.size() && isAddressChar(text[from])) ++from;
    return from;
}

// Backward walk from the "@" at index at; returns the index where the run begins. Yields
// after each step that does not reach the start of the line.
std::size_t walkBack(std::string_view rest, std::size_t at, ScanHooks& hooks) {
    std::size_t begin = at;
    for (;;) {
        const std::size_t chunkEnd = begin > kWalkBatch ? begin - kWalkBatch : 0;
        std::size_t b = begin;
        while (b > chunkEnd && isAddressChar(rest[b - 1])) --b;
        const bool runGoesOn = b == chunkEnd && chunkEnd > 0;
        const std::size_t steps = begin - b;
        begin = b;
        if (!runGoesOn) {
            // Every address character stepped over yields, the "@" included, except the
            // step that lands before the first character of the line.
            const std::size_t yields = begin == 0 ? steps : steps + 1;
            if (yields > 0) hooks.pumpEvents(yields);
            return begin;
        }
        hooks.pumpEvents(steps);
    }
}

// Forward walk from begin; returns the index just past the run. Yields after each step.
std::size_t walkForward(std::string_view rest, std::size_t begin, ScanHooks& hooks) {
    std::size_t end = begin;
    for (;;) {
        const std::size_t chunkEnd = std::min(rest.size(), end + kWalkBatch);
        std::size_t e = endOfRun(rest.substr(0, chunkEnd), end);
        hooks.pumpEvents(e - end);
        end = e;
        if (e < chunkEnd || chunkEnd == rest.size()) return end;
    }
}

}  // namespace

bool scanLine(std::string_view line, std::string_view sepVal, ResultsText& foundMails,
              std::int64_t& mailCtr, ScanHooks& hooks) {
    std::string_view rest = line;
    for (;;) {
        if (hooks.chkStop()) return true;
        if (rest.size() <= 1) return false;
        const void* found = std::memchr(rest.data(), '@', rest.size());
        if (found == nullptr) return false;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - rest.data());

        // The walk back passes over the "@" too; the yield after stepping off the "@" is
        // counted in walkBack.
        const std::size_t begin = walkBack(rest, at, hooks);
        const std::size_t end = walkForward(rest, begin, hooks);

        const std::string_view address =
            extractMailVal(rest.substr(begin, end - begin), foundMails);
        if (!address.empty()) {
            ++mailCtr;
            foundMails.add(address, sepVal);
        }
        hooks.candDone(mailCtr);
        rest.remove_prefix(end);
        hooks.pumpEvents();
    }
}

std::string_view extractMailVal(std::string_view getPreVal, const ResultsText& foundMails) {
    if (getPreVal.empty() || !isEndChar(getPreVal.front()) || !isEndChar(getPreVal.back())) {
        return {};
    }
    if (std::count(getPreVal.begin(), getPreVal.end(), '@') > 1) return {};

    std::string_view address = getPreVal;
    const std::size_t lastDot = address.rfind('.');
    if (lastDot != std::string_view::npos && address.size() - lastDot - 1 >= 4) {
        address = address.substr(0, lastDot);
    }
    if (chkDupl(address, foundMails)) return {};
    return address;
}

bool chkDupl(std::string_view getMail, const ResultsText& foundMails) {
    return foundMails.contains(getMail);
}

}  // namespace quarnel
