#include "scan/index/results_text.h"

#include <algorithm>

#include "scan/address_chars.h"
#include "scan/index/address_runs.h"
#include "scan/spaces.h"

namespace quarnel {
namespace {

constexpr std::size_t kCachedPieceLimit = 256;
// The text taken into the indexes of pieces without "@" per call, once begun: a few
// milliseconds of work.
constexpr std::size_t kGramStepBytes = std::size_t{1} << 20;
constexpr std::size_t kSampleStepBytes = std::size_t{1} << 18;
// The samples are begun once the searches behind the gram filters have read this many times
// the text, and at least kSamplesFloor bytes: indexing the text into them costs about as much as
// a hundred such readings, so the searches before them stay within that, and a file with one
// such piece in a thousand addresses reads the text only a few times in all.
constexpr std::uint64_t kSearchesBeforeSamples = 64;
constexpr std::uint64_t kSamplesFloor = std::uint64_t{1} << 26;
constexpr std::size_t kMaxIndexedText = 0xFFFFFFFFu;  // the index keeps 32-bit offsets

}  // namespace

bool ResultsText::isBlank() const {
    return blankPrefix_ == text_.size();
}

void ResultsText::clear() {
    text_.clear();
    blankPrefix_ = 0;
    addresses_.clear();
    gramBlocks_.clear();
    samples_.clear();
    indexUsable_ = true;
    foundBySearch_.clear();
}

void ResultsText::assign(std::string_view text) {
    clear();
    text_.append(text);
    blankPrefix_ = leadingSpaces(text_.view());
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
    // Once the text is past what the indexes describe, only the plain search answers: growing
    // them further would cost memory and time for nothing.
    if (indexUsable_) advancePieces();
}

// The steps the indexes of pieces without "@" take with every call, once begun.
void ResultsText::advancePieces() {
    if (gramBlocks_.started()) gramBlocks_.advance(text_.view(), kGramStepBytes);
    samples_.advance(text_.view(), kSampleStepBytes);
}

bool ResultsText::floodOfPieces() const {
    const std::uint64_t searched = gramBlocks_.searchedBytes();
    return searched > kSamplesFloor && searched > kSearchesBeforeSamples * text_.size();
}

void ResultsText::indexRange(std::size_t begin, std::size_t end) {
    if (end > kMaxIndexedText) indexUsable_ = false;
    std::size_t pos = begin;
    while (indexUsable_ && pos < end) {
        const Run run = nextRun(text_.view(), pos, end);
        if (run.end > run.begin) indexRun(run.begin, run.end);
        pos = run.end;
    }
}

void ResultsText::indexRun(std::size_t begin, std::size_t end) {
    const std::string_view run = text_.view().substr(begin, end - begin);
    const std::size_t at = run.find('@');
    if (at == std::string_view::npos) return;
    if (at == 0 || run.find('@', at + 1) != std::string_view::npos) {
        indexUsable_ = false;
        return;
    }
    addresses_.add(text_.view(), begin + at);
    if (addresses_.full()) indexUsable_ = false;
}

bool ResultsText::containsWithoutAt(std::string_view piece) {
    if (samples_.started() && samples_.caughtUp(text_.size())) {
        samples_.advance(text_.view(), kSampleStepBytes);
        if (gramBlocks_.started()) gramBlocks_.clear();  // no longer asked: memory given back
        return samples_.contains(text_.view(), piece);
    }
    if (!gramBlocks_.started()) gramBlocks_.start();
    advancePieces();
    const bool found = gramBlocks_.contains(text_.view(), piece);
    if (!samples_.started() && floodOfPieces()) samples_.start();
    return found;
}

bool ResultsText::contains(std::string_view piece) {
    if (piece.empty()) return true;
    if (!indexUsable_ || !std::all_of(piece.begin(), piece.end(), isAddressChar)) {
        return searchText(piece);
    }
    const std::size_t at = piece.find('@');
    if (at == std::string_view::npos) return containsWithoutAt(piece);
    if (at == 0) return searchText(piece);
    const std::string_view right = piece.substr(at + 1);
    if (right.find('@') != std::string_view::npos) return false;  // no address holds two
    if (right.empty())
        return containsWithoutAt(piece);  // the indexes of pieces without "@" take any piece
    return addresses_.contains(text_.view(), piece.substr(0, at), right);
}

bool ResultsText::searchText(std::string_view piece) {
    const bool cacheable = piece.size() <= kCachedPieceLimit;
    if (cacheable && foundBySearch_.count(std::string(piece)) != 0) return true;
    if (text_.view().find(piece) == std::string_view::npos) return false;
    if (cacheable) foundBySearch_.emplace(piece);
    return true;
}

}  // namespace quarnel
