/*
 * Searches the bytes ahead of the scan for runs around an "@" and passes those with a single "@",
 * in their cut form, to the results text. A ring of at most kAhead positions limits how far it
 * runs ahead: entries the scan has passed are dropped, then the search resumes where it last
 * stopped.
 */
#include "scan/recognise/look_ahead.h"

#include <algorithm>
#include <cstring>

#include "scan/address_chars.h"
#include "scan/recognise/address_recognition.h"

namespace quarnel {

void LookAhead::before(std::string_view ahead, std::uint64_t block) {
    const char* begin = ahead.data();
    const char* end = begin + ahead.size();
    // The kept pointers are comparable only within one block, so a new block or a position outside
    // ahead restarts with an empty ring.
    if (block != block_ || hintedTo_ == nullptr || hintedTo_ < begin || hintedTo_ > end) {
        block_ = block;
        hintedTo_ = begin;
        count_ = 0;
    }
    while (count_ > 0 && hinted_[first_] < begin) {
        first_ = (first_ + 1) % kAhead;
        --count_;
    }
    while (count_ < kAhead && hintedTo_ < end) {
        const void* found = std::memchr(hintedTo_, '@', static_cast<std::size_t>(end - hintedTo_));
        if (found == nullptr) {
            hintedTo_ = end;
            return;
        }
        const char* at = static_cast<const char*>(found);
        const char* runBegin = at;
        while (runBegin > hintedTo_ && isAddressChar(runBegin[-1])) --runBegin;
        const char* runEnd = at + 1;
        while (runEnd < end && isAddressChar(*runEnd)) ++runEnd;
        if (runEnd == end) {  // the run may go on beyond the bytes read
            hintedTo_ = end;
            return;
        }
        hintedTo_ = runEnd;
        const std::string_view candidate(runBegin, static_cast<std::size_t>(runEnd - runBegin));
        if (std::count(candidate.begin(), candidate.end(), '@') == 1) {
            foundMails_.expect(cutAtLastDot(candidate));
        }
        // A run with two "@" gets no hint but still takes a place here.
        hinted_[(first_ + count_) % kAhead] = at;
        ++count_;
    }
}

}  // namespace quarnel
