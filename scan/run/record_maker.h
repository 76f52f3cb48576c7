#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/index/repeat_shards.h"
#include "scan/read/line_reader.h"
#include "scan/recognise/address_recognition.h"
#include "scan/recognise/candidate_walk.h"
#include "scan/run/line_records.h"

namespace quarnel {

// The making of a file's records (ReadAhead), for the reader thread into the queue's slabs
// (RecordWriter) or for the run's thread straight to its steps (ImmediateReplay): templates,
// so that each step is a direct call of the one or the other.

// Each step made by the run's thread at once, with no slab between: nothing runs beside
// it to gain from one. The maker makes no step after a stop or the end.
template <class Steps>
class ImmediateReplay {
public:
    explicit ImmediateReplay(Steps& steps) : steps_(steps) {}

    void top() { stopIf(steps_.top()); }
    void line() { steps_.line(); }
    void offer(std::uint64_t bytes) { steps_.offer(bytes); }
    void plain(std::uint64_t lines, std::uint64_t bytes) { steps_.plain(lines, bytes); }
    void stopTest() { stopIf(steps_.stopTest()); }
    void yields(std::uint64_t yields) { steps_.yields(yields); }
    void rejected() { steps_.judge(nullptr); }
    void address(std::string_view address, std::uint32_t answerer) {
        const LineRecord record{.kind = RecordKind::Address, .text = address, .answerer = answerer};
        steps_.judge(&record);
    }
    void end() { outcome_ = Replayed::Ended; }

    Replayed outcome() const { return outcome_; }

private:
    void stopIf(bool stopped) {
        if (stopped) outcome_ = Replayed::Stopped;
    }

    Steps& steps_;
    Replayed outcome_ = Replayed::On;
};

// Whether the run's thread has stopped the scan, as the stop test of a walk asks. The reader
// thread answers "go on": a stop is the run's thread's to see, and it then ends the reading.
constexpr bool stopSeen(const RecordWriter& /*writer*/) {
    return false;
}
template <class Steps>
bool stopSeen(const ImmediateReplay<Steps>& replay) {
    return replay.outcome() != Replayed::On;
}

// The walks' steps as records.
template <class Out>
class RecordingSink final : public CandidateSink {
public:
    RecordingSink(Out& out, const RepeatShards* shards) : out_(out), shards_(shards) {}

    bool chkStop() override {
        out_.stopTest();
        return stopSeen(out_);
    }
    void pumpEvents(std::uint64_t yields) override { out_.yields(yields); }
    void candidate(std::string_view candidate) override {
        const std::string_view address = plausibleAddress(candidate);
        if (address.empty()) {
            out_.rejected();
        } else {
            out_.address(address, shards_ != nullptr ? shards_->shardOf(address)
                                                     : RecordWriter::kNoAnswerer);
        }
    }

private:
    Out& out_;
    const RepeatShards* shards_;
};

// The scan loop of the run's thread (Scanner::replayLines), step for step, with a record for
// each step that thread makes; a step is one turn of the loop or one piece of a line.
template <class Out>
class RecordMaker {
public:
    RecordMaker(LineReader& reader, Out& out, const RepeatShards* shards)
        : reader_(reader), out_(out), sink_(out, shards) {}

    // False once the End record is made, or the run's thread has stopped at a turn of the
    // loop: nothing after it may be read, as a failure there would not be met.
    bool step() {
        if (!walk_) {
            out_.top();
            if (stopSeen(out_)) return false;
            if (reader_.atEnd()) {
                out_.end();
                return false;
            }
            const LineReader::Skipped plain = reader_.skipLinesWithout('@');
            if (plain.lines > 0) {
                out_.plain(plain.lines, plain.bytes);
                return true;
            }
            out_.line();
            walk_.emplace(sink_);
        }
        const LineReader::Piece piece = reader_.readPiece();
        // The line break counts as a byte read.
        out_.offer(piece.text.size() + (piece.endsLine ? 1 : 0));
        if (!piece.endsLine) {
            walk_->add(piece.text);
        } else {
            walk_->finish(piece.text);
            walk_.reset();
        }
        return true;
    }

private:
    LineReader& reader_;
    Out& out_;
    RecordingSink<Out> sink_;
    std::optional<CandidateWalk> walk_;  // the line being walked, if any
};

}  // namespace quarnel
