#include "results_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "address_chars.h"

// The index. Through the scan, the results text is a list of addresses, each a run of address
// characters with exactly one "@", parted by separators that hold no address character. A
// piece of address characters with one "@", L "@" R, therefore occurs in the text exactly
// when some address L' "@" R' has L as a suffix of L' and R as a prefix of R', and then that
// address shares the "window" of the piece: its last w characters before the "@" (w the
// longest of a few fixed widths that |L| reaches) and its first 4 after it (for |R| >= 4).
// Every address is filed under the windows of each width its left side reaches, with the
// four characters beyond the window on each side as tags, so most records that do not
// match are passed over without touching the text. A piece
// that is a whole earlier address, the common duplicate, is found through a second table of
// whole runs first. Whatever the index does not cover (short right-hand parts, pieces
// without an "@", texts that are no such list) is answered by searching the text.

namespace quarnel {
namespace {

// The suffix lengths of the left side that have windows of their own. A piece uses the
// longest that it reaches and compares up to four characters beyond it by tag; the spacing
// grows where local parts get rarer.
constexpr std::array<std::size_t, 11> kLeftWindows = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16};
constexpr std::size_t kRightWindow = 4;
constexpr std::size_t kTagChars = 4;
constexpr std::size_t kCachedPieceLimit = 256;

std::uint64_t mixIn(std::uint64_t hash, unsigned char c) {
    hash = (hash ^ c) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 29);
}

// Eight bytes a step: the whole-run table hashes every candidate that reaches it.
std::uint64_t hashOf(std::string_view text) {
    std::uint64_t hash = 0x452821E638D01377ULL ^ text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    hash = (hash ^ tail) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 29);
}

// The hash of the right window, then the left side read backwards one character at a time,
// so the keys of all suffix lengths come out of one pass.
std::uint64_t rightWindowHash(std::string_view right) {
    std::uint64_t hash = 0x243F6A8885A308D3ULL + right.size();
    for (char c : right) hash = mixIn(hash, static_cast<unsigned char>(c));
    return mixIn(hash, '@');
}

// Up to four characters as a tag, in the order given by at(k); absent ones are 0, which no
// address character is.
template <class At>
std::uint32_t tagOf(std::size_t available, At at) {
    std::uint32_t tag = 0;
    for (std::size_t k = 0; k < std::min(available, kTagChars); ++k) {
        tag |= static_cast<std::uint32_t>(static_cast<unsigned char>(at(k))) << (8 * k);
    }
    return tag;
}

std::uint32_t maskOf(std::size_t available) {
    const std::size_t bytes = std::min(available, kTagChars);
    return bytes == kTagChars ? 0xFFFFFFFFu : (std::uint32_t{1} << (8 * bytes)) - 1;
}

// The longest window a left side of this length reaches.
std::size_t windowFor(std::size_t leftLength) {
    std::size_t window = 0;
    for (std::size_t w : kLeftWindows) {
        if (w <= leftLength) window = w;
    }
    return window;
}

// The characters of the left side just beyond a window of the given width, nearest first.
std::uint32_t leftTag(std::string_view left, std::size_t window) {
    return tagOf(left.size() - window,
                 [&](std::size_t k) { return left[left.size() - window - 1 - k]; });
}

// The characters just beyond the right window.
std::uint32_t rightTag(std::string_view right) {
    const std::size_t beyond = right.size() > kRightWindow ? right.size() - kRightWindow : 0;
    return tagOf(beyond, [&](std::size_t k) { return right[kRightWindow + k]; });
}

}  // namespace

bool ResultsText::isBlank() const {
    return blankPrefix_ == text_.size();
}

void ResultsText::clear() {
    text_.clear();
    blankPrefix_ = 0;
    wholeRuns_.clear();
    windows_.clear();
    indexUsable_ = true;
    foundBySearch_.clear();
}

void ResultsText::assign(std::string_view text) {
    clear();
    text_.assign(text);
    blankPrefix_ = std::min(text_.find_first_not_of(' '), text_.size());
    indexRange(0, text_.size());
}

void ResultsText::add(std::string_view address, std::string_view sepVal) {
    if (address.empty()) return;
    if (isBlank()) {
        assign(address);
        return;
    }
    // A separator with address characters (or none at all) would join neighbouring
    // addresses into one run, which the index does not describe.
    if (sepVal.empty() || std::any_of(sepVal.begin(), sepVal.end(), isAddressChar)) {
        indexUsable_ = false;
    }
    text_.append(sepVal);
    const std::size_t begin = text_.size();
    text_.append(address);
    indexRange(begin, text_.size());
}

void ResultsText::indexRange(std::size_t begin, std::size_t end) {
    if (end > FlatTable::kMaxValue) indexUsable_ = false;  // offsets are 32-bit
    std::size_t pos = begin;
    while (indexUsable_ && pos < end) {
        while (pos < end && !isAddressChar(text_[pos])) ++pos;
        std::size_t runEnd = pos;
        while (runEnd < end && isAddressChar(text_[runEnd])) ++runEnd;
        if (runEnd > pos) indexRun(pos, runEnd);
        pos = runEnd;
    }
}

void ResultsText::indexRun(std::size_t begin, std::size_t end) {
    const std::string_view run(text_.data() + begin, end - begin);
    wholeRuns_.insert(hashOf(run), static_cast<std::uint32_t>(begin));
    const std::size_t at = run.find('@');
    if (at == std::string_view::npos) return;  // only pieces without "@" fit; they search
    if (run.find('@', at + 1) != std::string_view::npos) {
        indexUsable_ = false;
        return;
    }
    const std::string_view left = run.substr(0, at);
    const std::string_view right = run.substr(at + 1);
    if (right.size() < kRightWindow) return;  // covered by the search
    // All keys first, so the table's cache misses overlap instead of queueing.
    std::array<std::uint64_t, kLeftWindows.size()> hashes{};
    std::size_t keys = 0;
    std::uint64_t hash = rightWindowHash(right.substr(0, kRightWindow));
    std::size_t hashed = 0;
    for (std::size_t window : kLeftWindows) {
        if (window > left.size()) break;
        for (; hashed < window; ++hashed) {
            hash = mixIn(hash, static_cast<unsigned char>(left[left.size() - 1 - hashed]));
        }
        hashes[keys++] = hash;
        windows_.prefetch(hash);
    }
    const std::uint32_t tagRight = rightTag(right);
    for (std::size_t k = 0; k < keys; ++k) {
        windows_.insert(hashes[k], {static_cast<std::uint32_t>(begin + at),
                                    leftTag(left, kLeftWindows[k]), tagRight});
    }
}

bool ResultsText::contains(std::string_view piece) const {
    if (piece.empty()) return true;
    if (!indexUsable_ || !std::all_of(piece.begin(), piece.end(), isAddressChar)) {
        return searchText(piece);
    }
    const std::size_t at = piece.find('@');
    const bool twoAts =
        at != std::string_view::npos && piece.find('@', at + 1) != std::string_view::npos;
    const bool windowed =
        at != std::string_view::npos && !twoAts && at > 0 && piece.size() - at - 1 >= kRightWindow;
    // Both tables are asked for the same piece; their cache misses overlap.
    const std::uint64_t wholeHash = hashOf(piece);
    const std::uint64_t window = windowed ? windowHash(piece, at) : 0;
    if (windowed) windows_.prefetch(window);
    if (isWholeRun(piece, wholeHash)) return true;
    if (twoAts) return false;
    return windowed ? inWindows(piece, at, window) : searchText(piece);
}

// The key of the widest window that the piece's left side reaches.
std::uint64_t ResultsText::windowHash(std::string_view piece, std::size_t at) {
    const std::string_view left = piece.substr(0, at);
    std::uint64_t hash = rightWindowHash(piece.substr(at + 1, kRightWindow));
    for (std::size_t i = 1; i <= windowFor(left.size()); ++i) {
        hash = mixIn(hash, static_cast<unsigned char>(left[left.size() - i]));
    }
    return hash;
}

bool ResultsText::isWholeRun(std::string_view piece, std::uint64_t hash) const {
    return wholeRuns_.anyOf(
        hash, [&](std::uint32_t begin) { return text_.compare(begin, piece.size(), piece) == 0; });
}

bool ResultsText::inWindows(std::string_view piece, std::size_t at, std::uint64_t hash) const {
    const std::string_view left = piece.substr(0, at);
    const std::string_view right = piece.substr(at + 1);
    const std::size_t window = windowFor(left.size());
    const std::uint32_t wantLeft = leftTag(left, window);
    const std::uint32_t leftMask = maskOf(left.size() - window);
    const std::uint32_t wantRight = rightTag(right);
    const std::uint32_t rightMask = maskOf(right.size() - kRightWindow);
    return windows_.anyOf(hash, [&](const WindowRecord& record) {
        if ((record.leftTag & leftMask) != wantLeft || (record.rightTag & rightMask) != wantRight) {
            return false;
        }
        const std::size_t addressAt = record.atOffset;
        return addressAt >= left.size() && text_.size() - addressAt - 1 >= right.size() &&
               text_.compare(addressAt + 1, right.size(), right) == 0 &&
               text_.compare(addressAt - left.size(), left.size(), left) == 0;
    });
}

bool ResultsText::searchText(std::string_view piece) const {
    const bool cacheable = piece.size() <= kCachedPieceLimit;
    if (cacheable && foundBySearch_.count(std::string(piece)) != 0) return true;
    if (view().find(piece) == std::string_view::npos) return false;
    if (cacheable) foundBySearch_.emplace(piece);
    return true;
}

}  // namespace quarnel
