#include "scan/index/results_text.h"

#include <algorithm>

#include "scan/address_chars.h"
#include "scan/index/address_runs.h"
#include "scan/spaces.h"

namespace quarnel {
namespace {

constexpr std::size_t kCachedPieceLimit = 256;
// The text taken into the index of pieces without "@" per call at most, once begun: a few
// milliseconds of work.
constexpr std::size_t kPieceStep = std::size_t{1} << 20;

}  // namespace

ResultsText::ResultsText(IndexLimit limit) : maxIndexedText_(limit.bytes) {
    if (text_.bytesStay()) pieces_.useWorker();
}

bool ResultsText::isBlank() const {
    return blankPrefix_ == text_.size();
}

void ResultsText::clear() {
    pieces_.clear();  // first: its worker may be reading the text
    text_.clear();
    blankPrefix_ = 0;
    addresses_.clear();
    triesTo_ = 0;
    indexUsable_ = true;
    foundBySearch_.clear();
}

void ResultsText::assign(std::string_view text) {
    clear();
    text_.append(text);
    blankPrefix_ = leadingSpaces(text_.view());
    takeIn(0, text_.size(), true);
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
    const bool caughtUp = triesTo_ == text_.size();
    text_.append(sepVal);
    const std::size_t begin = text_.size();
    text_.append(address);
    takeIn(begin, text_.size(), caughtUp);
    // Once the text is past what the indexes describe, only the plain search answers: growing
    // them further would cost memory and time for nothing.
    if (indexUsable_) pieces_.advance(text_.view(), kPieceStep);
}

// One walk over the runs: each is checked, and, where the tries follow the text as it grows,
// taken into them.
void ResultsText::takeIn(std::size_t begin, std::size_t end, bool caughtUp) {
    if (end > maxIndexedText_) indexUsable_ = false;
    const bool intoTries = !triesDeferred_ && caughtUp;
    std::size_t pos = begin;
    while (indexUsable_ && pos < end) {
        const Run run = nextRun(text_.view(), pos, end);
        const std::string_view bytes = text_.view().substr(run.begin, run.end - run.begin);
        const std::size_t at = bytes.find('@');
        // The tries hold addresses with a left side and one "@".
        if (at == 0 ||
            (at != std::string_view::npos && bytes.find('@', at + 1) != std::string_view::npos)) {
            indexUsable_ = false;
        } else if (intoTries && at != std::string_view::npos) {
            addToTries(run.begin + at);
        }
        pos = run.end;
    }
    if (intoTries) triesTo_ = end;
}

void ResultsText::catchUpTries() {
    const std::size_t end = text_.size();
    while (indexUsable_ && triesTo_ < end) {
        const Run run = nextRun(text_.view(), triesTo_, end);
        const std::size_t at = text_.view().substr(run.begin, run.end - run.begin).find('@');
        if (at != std::string_view::npos) addToTries(run.begin + at);
        triesTo_ = run.end;
    }
}

void ResultsText::addToTries(std::size_t at) {
    addresses_.add(AddressText(text_.view()), static_cast<std::uint32_t>(at));
    if (addresses_.full()) indexUsable_ = false;
}

bool ResultsText::contains(std::string_view piece) {
    if (piece.empty()) return true;
    if (!indexUsable_ || !std::all_of(piece.begin(), piece.end(), isAddressChar)) {
        return searchText(piece);
    }
    const std::size_t at = piece.find('@');
    if (at == std::string_view::npos) return pieces_.contains(text_.view(), piece);
    if (at == 0) return searchText(piece);
    const std::string_view right = piece.substr(at + 1);
    if (right.find('@') != std::string_view::npos) return false;  // no address holds two
    if (right.empty())
        return pieces_.contains(text_.view(), piece);  // the piece index takes any piece
    catchUpTries();
    if (!indexUsable_) return searchText(piece);
    return addresses_.contains(AddressText(text_.view()), piece.substr(0, at), right);
}

bool ResultsText::searchText(std::string_view piece) {
    const bool cacheable = piece.size() <= kCachedPieceLimit;
    if (cacheable && foundBySearch_.count(std::string(piece)) != 0) return true;
    if (text_.view().find(piece) == std::string_view::npos) return false;
    if (cacheable) foundBySearch_.emplace(piece);
    return true;
}

}  // namespace quarnel
