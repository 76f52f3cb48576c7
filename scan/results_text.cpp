#include "results_text.h"

#include <algorithm>

#include "address_chars.h"

// The index. Through the scan, the results text is a list of addresses, each a run of address
// characters with exactly one "@", parted by separators that hold no address character. A
// piece of address characters with one "@", L "@" R, therefore occurs in the text exactly
// when some address L' "@" R' has L as a suffix of L' and R as a prefix of R', and then that
// address shares the "window" of the piece: the last min(|L|, 4) characters before the "@"
// and the first 4 after it (for |R| >= 4). Every address is filed under the windows of its
// own first four suffix lengths; a query looks up its one window and checks the few
// addresses filed there. Whatever the index does not cover (short right-hand parts, pieces
// without an "@", texts that are no such list) is answered by searching the text.

namespace quarnel {
namespace {

constexpr std::size_t kWindowSide = 4;
constexpr std::size_t kCachedPieceLimit = 256;

// Packs a window into a key without loss: at most 8 seven-bit characters and the lengths.
std::uint64_t windowKey(std::string_view left, std::string_view right) {
    std::uint64_t key = left.size();
    for (char c : left) key = (key << 7) | static_cast<unsigned char>(c);
    for (char c : right) key = (key << 7) | static_cast<unsigned char>(c);
    return (key << 3) | right.size();
}

std::uint64_t mix(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}

}  // namespace

bool ResultsText::isBlank() const {
    return blankPrefix_ == text_.size();
}

void ResultsText::clear() {
    text_.clear();
    blankPrefix_ = 0;
    slots_.clear();
    usedSlots_ = 0;
    entries_.clear();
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
        clear();
        text_.assign(address);
        blankPrefix_ = std::min(text_.find_first_not_of(' '), text_.size());
        indexRange(0, text_.size());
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
    std::size_t pos = begin;
    while (pos < end) {
        while (pos < end && !isAddressChar(text_[pos])) ++pos;
        std::size_t tokenEnd = pos;
        while (tokenEnd < end && isAddressChar(text_[tokenEnd])) ++tokenEnd;
        if (tokenEnd > pos) indexToken(pos, tokenEnd);
        pos = tokenEnd;
    }
}

void ResultsText::indexToken(std::size_t begin, std::size_t end) {
    if (!indexUsable_) return;
    const std::string_view token(text_.data() + begin, end - begin);
    const std::size_t at = token.find('@');
    if (at == std::string_view::npos) return;  // only pieces without "@" fit, and they search
    if (token.find('@', at + 1) != std::string_view::npos) {
        indexUsable_ = false;
        return;
    }
    const std::string_view left = token.substr(0, at);
    const std::string_view right = token.substr(at + 1);
    if (right.size() < kWindowSide) return;  // covered by the search
    const std::string_view rightWindow = right.substr(0, kWindowSide);
    const std::size_t sides = std::min(left.size(), kWindowSide);
    for (std::size_t i = 1; i <= sides; ++i) {
        insertKey(windowKey(left.substr(left.size() - i), rightWindow), begin + at);
    }
}

void ResultsText::insertKey(std::uint64_t key, std::uint64_t atOffset) {
    if ((usedSlots_ + 1) * 2 > slots_.size()) growTable();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mix(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.head == 0) {
            ++usedSlots_;
            slot.key = key;
        } else if (slot.key != key) {
            continue;
        }
        entries_.push_back({atOffset, slot.head});
        slot.head = entries_.size();
        return;
    }
}

void ResultsText::growTable() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.head == 0) continue;
        std::size_t i = mix(slot.key) & mask;
        while (slots_[i].head != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

bool ResultsText::contains(std::string_view piece) const {
    if (piece.empty()) return true;
    if (indexUsable_ && std::all_of(piece.begin(), piece.end(), isAddressChar)) {
        const std::size_t at = piece.find('@');
        if (at != std::string_view::npos) {
            if (piece.find('@', at + 1) != std::string_view::npos) return false;
            if (at > 0 && piece.size() - at - 1 >= kWindowSide) return indexedContains(piece, at);
        }
    }
    return searchText(piece);
}

bool ResultsText::indexedContains(std::string_view piece, std::size_t at) const {
    if (slots_.empty()) return false;
    const std::string_view left = piece.substr(0, at);
    const std::string_view right = piece.substr(at + 1);
    const std::size_t side = std::min(left.size(), kWindowSide);
    const std::uint64_t key =
        windowKey(left.substr(left.size() - side), right.substr(0, kWindowSide));
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = mix(key) & mask;
    while (slots_[i].head != 0 && slots_[i].key != key) i = (i + 1) & mask;
    for (std::uint64_t e = slots_[i].head; e != 0; e = entries_[e - 1].next) {
        const std::uint64_t addressAt = entries_[e - 1].atOffset;
        if (addressAt < left.size() || text_.size() - addressAt - 1 < right.size()) continue;
        if (text_.compare(addressAt - left.size(), left.size(), left) == 0 &&
            text_.compare(addressAt + 1, right.size(), right) == 0) {
            return true;
        }
    }
    return false;
}

bool ResultsText::searchText(std::string_view piece) const {
    const bool cacheable = piece.size() <= kCachedPieceLimit;
    if (cacheable && foundBySearch_.count(std::string(piece)) != 0) return true;
    if (view().find(piece) == std::string_view::npos) return false;
    if (cacheable) foundBySearch_.emplace(piece);
    return true;
}

}  // namespace quarnel
