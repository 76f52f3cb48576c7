#include "scan/recognise/address_recognition.h"

#include <algorithm>
#include <cstring>

#include "scan/address_chars.h"

namespace quarnel {
namespace {

// The walks yield once per character. They are pure, so their yields are handed over in
// batches; a batch is capped so that a huge run of address characters still yields often.
constexpr std::uint64_t kWalkBatch = std::uint64_t{1} << 20;

// A kept run with more room than this gives it back once the line has left the run behind.
constexpr std::size_t kLongRun = std::size_t{1} << 20;

// Index of the first non-address character at or after from, or the size of text.
std::size_t endOfRun(std::string_view text, std::size_t from) {
    while (from < text.size() && isAddressChar(text[from])) ++from;
    return from;
}

}  // namespace

bool scanLine(std::string_view line, std::string_view sepVal, ResultsText& foundMails,
              std::int64_t& mailCtr, ScanHooks& hooks) {
    // Handed over a batch at a time, so a huge line yields at least once per batch walked.
    LineScan scan(sepVal, foundMails, mailCtr, hooks);
    for (; line.size() > kWalkBatch; line.remove_prefix(kWalkBatch)) {
        if (scan.add(line.substr(0, kWalkBatch))) return true;
    }
    return scan.finish(line);
}

LineScan::LineScan(std::string_view sepVal, ResultsText& foundMails, std::int64_t& mailCtr,
                   ScanHooks& hooks)
    : sepVal_(sepVal), foundMails_(foundMails), mailCtr_(mailCtr), hooks_(hooks) {}

bool LineScan::add(std::string_view piece) {
    return scanPiece(piece, false);
}

bool LineScan::finish(std::string_view lastPiece) {
    return scanPiece(lastPiece, true);
}

// The passes of the per-line scan, over as much of the line as this piece holds. A pass asks
// chkStop, finds the first "@" of the remaining line, walks back to the start of its run of
// address characters and forward to its end, judges that candidate and cuts the line after
// it. Positions count from the start of the line, so the yields of the walks come out as for
// the whole line.
bool LineScan::scanPiece(std::string_view piece, bool last) {
    if (stopped_) return true;
    std::size_t i = 0;              // where the scan stands in the piece
    std::size_t candidateFrom = 0;  // during a walk: the candidate's first byte here
    for (;;) {
        if (walking_) {
            const std::size_t end = endOfRun(piece, i);
            pendingPumps_ += end - i;
            if (end == piece.size() && !last) {
                run_.append(piece.substr(candidateFrom));  // the run may go on
                break;
            }
            if (end == piece.size() && lineSize_ + piece.size() <= 1) {
                // The line is "@" alone, which is too short to hold a candidate.
                pendingPumps_ = 0;
                walking_ = false;
                return false;
            }
            const std::string_view here = piece.substr(candidateFrom, end - candidateFrom);
            if (run_.empty()) {
                judge(here);
            } else {
                run_.append(here);
                judge(run_);
            }
            dropRun();
            walking_ = false;
            asked_ = false;
            i = end;
            continue;
        }
        if (!asked_) {
            if (hooks_.chkStop()) {
                stopped_ = true;
                return true;
            }
            asked_ = true;
        }
        const void* found =
            i < piece.size() ? std::memchr(piece.data() + i, '@', piece.size() - i) : nullptr;
        if (found == nullptr) {
            if (!last) keepTrailingRun(piece, i);
            break;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
        std::size_t begin = at;
        while (begin > i && isAddressChar(piece[begin - 1])) --begin;
        // A run that reaches back to the piece's start began in an earlier piece if that one
        // ended in address characters.
        if (begin != 0 || run_.empty()) {
            dropRun();
            runStart_ = lineSize_ + begin;
        }
        // The walk back yields after every step, the "@" included, except a step that lands
        // before the line's first character; the walk forward after every step, so far up to
        // the "@".
        const std::uint64_t stepsToAt = lineSize_ + at - runStart_;
        pendingPumps_ += stepsToAt + (runStart_ > 0 ? 1 : 0) + stepsToAt;
        candidateFrom = begin;
        walking_ = true;
        i = at;
    }
    lineSize_ += piece.size();
    // A line of one byte yields no candidate; its walk's yields wait until that is known.
    if (lineSize_ > 1) flushPumps();
    return false;
}

// Keeps the run of address characters that ends the piece, after from, joined to the one
// kept before when it fills the whole piece.
void LineScan::keepTrailingRun(std::string_view piece, std::size_t from) {
    std::size_t begin = piece.size();
    while (begin > from && isAddressChar(piece[begin - 1])) --begin;
    if (begin == 0 && !run_.empty()) {
        run_.append(piece);
        return;
    }
    dropRun();
    run_.assign(piece.substr(begin));
    runStart_ = lineSize_ + begin;
}

// Empties the kept run: only a run still going on may hold much memory.
void LineScan::dropRun() {
    if (run_.capacity() > kLongRun) {
        std::string().swap(run_);
    } else {
        run_.clear();
    }
}

// No yield from here to candDone, so the duplicate test and the append see one results text.
void LineScan::judge(std::string_view candidate) {
    flushPumps();
    const std::string_view address = extractMailVal(candidate, foundMails_);
    if (!address.empty()) {
        ++mailCtr_;
        foundMails_.add(address, sepVal_);
    }
    hooks_.candDone(mailCtr_);
    hooks_.pumpEvents(1);
}

void LineScan::flushPumps() {
    while (pendingPumps_ > 0) {
        const std::uint64_t batch = std::min(pendingPumps_, kWalkBatch);
        hooks_.pumpEvents(batch);
        pendingPumps_ -= batch;
    }
}

std::string_view cutAtLastDot(std::string_view candidate) {
    const std::size_t lastDot = candidate.rfind('.');
    if (lastDot != std::string_view::npos && candidate.size() - lastDot - 1 >= 4) {
        return candidate.substr(0, lastDot);
    }
    return candidate;
}

std::string_view extractMailVal(std::string_view getPreVal, ResultsText& foundMails) {
    if (getPreVal.empty() || !isEndChar(getPreVal.front()) || !isEndChar(getPreVal.back())) {
        return {};
    }
    if (std::count(getPreVal.begin(), getPreVal.end(), '@') > 1) return {};

    const std::string_view address = cutAtLastDot(getPreVal);
    if (chkDupl(address, foundMails)) return {};
    return address;
}

bool chkDupl(std::string_view getMail, ResultsText& foundMails) {
    return foundMails.contains(getMail);
}

}  // namespace quarnel
