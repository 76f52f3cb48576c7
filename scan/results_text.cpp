#include "scan/results_text.h"

#include <algorithm>

#include "scan/address_chars.h"

namespace quarnel {
namespace {

constexpr std::size_t kCachedPieceLimit = 256;
// Searching the text for pieces without "@" stops once it has read this many times the
// text: indexing every place costs a few hundred times one search.
constexpr std::uint64_t kSearchesBeforeIndexing = 512;
constexpr std::size_t kMaxIndexedText = 0xFFFFFFFFu;  // the index keeps 32-bit offsets

}  // namespace

bool ResultsText::isBlank() const {
    return blankPrefix_ == text_.size();
}

void ResultsText::clear() {
    text_.clear();
    blankPrefix_ = 0;
    atPieces_.clear();
    everyPlace_.clear();
    everyPlaceIndexed_ = false;
    bytesSearched_ = 0;
    indexUsable_ = true;
    foundBySearch_.clear();
}

void ResultsText::assign(std::string_view text) {
    clear();
    text_.append(text);
    blankPrefix_ = std::min(text_.view().find_first_not_of(' '), text_.size());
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
    if (end > kMaxIndexedText) indexUsable_ = false;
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
    const std::string_view run = text_.view().substr(begin, end - begin);
    if (everyPlaceIndexed_) indexEveryPlace(begin, end);
    const std::size_t at = run.find('@');
    if (at == std::string_view::npos) return;
    if (at == 0 || run.find('@', at + 1) != std::string_view::npos) {
        indexUsable_ = false;
        return;
    }
    atPieces_.add(text_.view(), begin + at);
}

// Files every place after a character of the run, so that a piece is found by the place
// where it ends.
void ResultsText::indexEveryPlace(std::size_t begin, std::size_t end) const {
    for (std::size_t place = begin + 1; place <= end; ++place) everyPlace_.add(text_.view(), place);
}

bool ResultsText::containsWithoutAt(std::string_view piece) const {
    if (!everyPlaceIndexed_ && bytesSearched_ < kSearchesBeforeIndexing * text_.size()) {
        bytesSearched_ += text_.size();
        return searchText(piece);
    }
    if (!everyPlaceIndexed_) {
        everyPlaceIndexed_ = true;
        foundBySearch_.clear();
        std::size_t pos = 0;
        while (pos < text_.size()) {
            while (pos < text_.size() && !isAddressChar(text_[pos])) ++pos;
            std::size_t runEnd = pos;
            while (runEnd < text_.size() && isAddressChar(text_[runEnd])) ++runEnd;
            if (runEnd > pos) indexEveryPlace(pos, runEnd);
            pos = runEnd;
        }
    }
    return everyPlace_.contains(text_.view(), piece, {});
}

bool ResultsText::contains(std::string_view piece) const {
    if (piece.empty()) return true;
    if (!indexUsable_ || !std::all_of(piece.begin(), piece.end(), isAddressChar)) {
        return searchText(piece);
    }
    const std::size_t at = piece.find('@');
    if (at == std::string_view::npos) return containsWithoutAt(piece);
    if (at == 0) return searchText(piece);
    const std::string_view right = piece.substr(at + 1);
    if (right.find('@') != std::string_view::npos) return false;  // no address holds two
    return atPieces_.contains(text_.view(), piece.substr(0, at), right);
}

bool ResultsText::searchText(std::string_view piece) const {
    const bool cacheable = piece.size() <= kCachedPieceLimit;
    if (cacheable && foundBySearch_.count(std::string(piece)) != 0) return true;
    if (text_.view().find(piece) == std::string_view::npos) return false;
    if (cacheable) foundBySearch_.emplace(piece);
    return true;
}

}  // namespace quarnel
