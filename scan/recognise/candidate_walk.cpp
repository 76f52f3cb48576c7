#include "scan/recognise/candidate_walk.h"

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

// The passes of the per-line scan, over as much of the line as this piece holds. A pass asks
// chkStop, finds the first "@" of the remaining line, walks back to the start of its run of
// address characters and forward to its end, hands that candidate over and cuts the line after
// it. Positions count from the start of the line, so the yields of the walks come out as for
// the whole line.
bool CandidateWalk::walkPiece(std::string_view piece, bool last) {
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
                handOver(here);
            } else {
                run_.append(here);
                handOver(run_);
            }
            dropRun();
            walking_ = false;
            asked_ = false;
            i = end;
            continue;
        }
        if (!asked_) {
            if (sink_.chkStop()) {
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
void CandidateWalk::keepTrailingRun(std::string_view piece, std::size_t from) {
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
void CandidateWalk::dropRun() {
    if (run_.capacity() > kLongRun) {
        std::string().swap(run_);
    } else {
        run_.clear();
    }
}

// The walks' yields come before the candidate, so its receiver sees them all made.
void CandidateWalk::handOver(std::string_view candidate) {
    flushPumps();
    sink_.candidate(candidate);
}

void CandidateWalk::flushPumps() {
    while (pendingPumps_ > 0) {
        const std::uint64_t batch = std::min(pendingPumps_, kWalkBatch);
        sink_.pumpEvents(batch);
        pendingPumps_ -= batch;
    }
}

}  // namespace quarnel
