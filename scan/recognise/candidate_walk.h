#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

// What the walks over a line report, in the order the per-line scan makes its steps. The walk
// itself touches no results: whoever receives a candidate judges it.
class CandidateSink {
public:
    virtual ~CandidateSink() = default;

    // The stop test before each pass; true ends the line's scan.
    virtual bool chkStop() = 0;
    // Yields of the walks, handed over together where nothing observable lies between them.
    virtual void pumpEvents(std::uint64_t yields) = 0;
    // A maximal run of address characters holding an "@", whole even when the line came in
    // pieces; valid for the call only. The yield after the candidate is the receiver's.
    virtual void candidate(std::string_view candidate) = 0;
};

// The walks of the per-line scan over a line handed over in pieces: every stop test, yield and
// candidate is the one the scan of the whole line makes. Between pieces only the run of
// address characters at the end of what was handed over is kept, since a later "@" may make it
// part of a candidate.
class CandidateWalk {
public:
    explicit CandidateWalk(CandidateSink& sink) : sink_(sink) {}

    // A piece the line goes on after; it need only stay alive for the call. Returns true once
    // the scan has stopped on request: the rest of the line is then not looked at.
    bool add(std::string_view piece) { return walkPiece(piece, false); }
    // The last piece of the line, possibly empty. Returns true when the scan stopped on
    // request.
    bool finish(std::string_view lastPiece = {}) { return walkPiece(lastPiece, true); }

private:
    bool walkPiece(std::string_view piece, bool last);
    void keepTrailingRun(std::string_view piece, std::size_t from);
    void dropRun();
    void handOver(std::string_view candidate);
    void flushPumps();

    CandidateSink& sink_;
    std::uint64_t lineSize_ = 0;  // bytes of the line handed over before the current piece
    bool stopped_ = false;
    bool asked_ = false;    // the stop test of the current pass has been made
    bool walking_ = false;  // the forward walk of a candidate is under way
    // Before the "@" of a pass is found: the run of address characters that ends the bytes
    // handed over so far. During a forward walk: the candidate's bytes from earlier pieces.
    std::string run_;
    std::uint64_t runStart_ = 0;      // line position of run_'s first byte
    std::uint64_t pendingPumps_ = 0;  // yields of the walks not yet handed to the sink
};

}  // namespace quarnel
