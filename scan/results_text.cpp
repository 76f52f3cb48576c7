#include "results_text.h"

#include <algorithm>

#include "address_chars.h"

// The index. Through the scan, the results text is a list of addresses, each a run of address
// characters with exactly one "@", parted by separators that hold no address character. A
// piece of address characters with one "@", L "@" R, therefore occurs in the text exactly
// when some address L' "@" R' has L as a suffix of L' and R as a prefix of R', and then that
// address shares the "window" of the piece: its last min(|L|, 8) characters before the "@"
// and its first 4 after it (for |R| >= 4). Every address is filed under the windows of its
// first eight suffix lengths; a query looks up its one window and checks the few addresses
// filed there against the text. Whatever the index does not cover (short right-hand parts,
// pieces without an "@", texts that are no such list) is answered by searching the text.

namespace quarnel {
namespace {

constexpr std::size_t kLeftWindow = 8;
constexpr std::size_t kRightWindow = 4;
constexpr std::size_t kCachedPieceLimit = 256;
// Entries hold 32-bit offsets; a larger text is answered by searching it.
constexpr std::size_t kIndexedTextLimit = 0xFFFFFFF0u;

std::uint64_t mixIn(std::uint64_t hash, unsigned char c) {
    hash = (hash ^ c) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 29);
}

// The hash of the right window, then the left side read backwards one character at a time,
// so the keys of all suffix lengths come out of one pass.
std::uint64_t rightWindowHash(std::string_view right) {
    std::uint64_t hash = 0x243F6A8885A308D3ULL + right.size();
    for (char c : right) hash = mixIn(hash, static_cast<unsigned char>(c));
    return mixIn(hash, '@');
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
    if (right.size() < kRightWindow) return;  // covered by the search
    if (end > kIndexedTextLimit) {
        indexUsable_ = false;
        return;
    }
    std::uint64_t hash = rightWindowHash(right.substr(0, kRightWindow));
    const std::size_t sides = std::min(left.size(), kLeftWindow);
    for (std::size_t i = 1; i <= sides; ++i) {
        hash = mixIn(hash, static_cast<unsigned char>(left[left.size() - i]));
        insertKey(hash, static_cast<std::uint32_t>(begin + at));
    }
}

void ResultsText::insertKey(std::uint64_t hash, std::uint32_t atOffset) {
    if ((usedSlots_ + 1) * 2 > slots_.size()) growTable();
    Slot& slot = slots_[findSlot(hash)];
    if (slot.head == 0) {
        ++usedSlots_;
        slot.tag = static_cast<std::uint32_t>(hash >> 32);
    }
    entries_.push_back({atOffset, slot.head});
    slot.head = static_cast<std::uint32_t>(entries_.size());
}

// The slot holding the hash's tag, or the empty slot where it would go. Keys that share a
// tag share a slot; the check against the text sorts them out.
std::size_t ResultsText::findSlot(std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t i = tag & mask;
    while (slots_[i].head != 0 && slots_[i].tag != tag) i = (i + 1) & mask;
    return i;
}

void ResultsText::growTable() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.head == 0) continue;
        std::size_t i = slot.tag & mask;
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
            if (at > 0 && piece.size() - at - 1 >= kRightWindow) return indexedContains(piece, at);
        }
    }
    return searchText(piece);
}

bool ResultsText::indexedContains(std::string_view piece, std::size_t at) const {
    if (slots_.empty()) return false;
    const std::string_view left = piece.substr(0, at);
    const std::string_view right = piece.substr(at + 1);
    std::uint64_t hash = rightWindowHash(right.substr(0, kRightWindow));
    const std::size_t sides = std::min(left.size(), kLeftWindow);
    for (std::size_t i = 1; i <= sides; ++i) {
        hash = mixIn(hash, static_cast<unsigned char>(left[left.size() - i]));
    }
    for (std::uint32_t e = slots_[findSlot(hash)].head; e != 0; e = entries_[e - 1].next) {
        const std::size_t addressAt = entries_[e - 1].atOffset;
        if (addressAt < left.size() || text_.size() - addressAt - 1 < right.size()) continue;
        if (text_.compare(addressAt + 1, right.size(), right) == 0 &&
            text_.compare(addressAt - left.size(), left.size(), left) == 0) {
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
