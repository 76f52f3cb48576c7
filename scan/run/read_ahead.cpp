#include "scan/run/read_ahead.h"

#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "scan/recognise/address_recognition.h"
#include "scan/recognise/candidate_walk.h"

namespace quarnel {

static_assert(RepeatShards::kNoShard == RecordWriter::kNoAnswerer);

// Each step made by the run's thread at once, with no record or slab between: nothing runs
// beside it to gain from them. The maker makes no step after a stop or the end.
class ImmediateReplay {
public:
    explicit ImmediateReplay(ScanSteps& steps) : steps_(steps) {}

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

    ScanSteps& steps_;
    Replayed outcome_ = Replayed::On;
};

namespace {

// Whether the run's thread has stopped the scan, as the stop test of a walk asks. The reader
// thread answers "go on": a stop is the run's thread's to see, and it then ends the reading.
constexpr bool stopSeen(const RecordWriter& /*writer*/) {
    return false;
}
bool stopSeen(const ImmediateReplay& replay) {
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

}  // namespace

ReadAhead::ReadAhead(const RepeatShards* shards, Answerers* answerers)
    : shards_(shards),
      answerers_(answerers),
      queue_(kSlabs, kSlabBytes, answerers != nullptr ? answerers->shards().size() : 0) {}

ReadAhead::~ReadAhead() {
    stop();
}

std::function<void()> ReadAhead::blockNotifier() {
    return [this] { onBlock(); };
}

// The answerers serve only records that pass through the queue; those made on the run's
// thread have their repeat tests asked there.
void ReadAhead::start(std::shared_ptr<LineReader> reader, bool threaded) {
    reader_ = std::move(reader);
    here_ = true;
    if (!threaded) return;
    try {
        thread_ = std::thread([this] { read(); });
        here_ = false;
    } catch (const std::system_error&) {
        return;  // No thread to be had: the run's thread makes the records itself.
    }
    if (answerers_ != nullptr) {
        answerers_->serve(queue_);
        served_ = true;
    }
}

void ReadAhead::stop() {
    queue_.cancel();
    if (thread_.joinable()) thread_.join();
    if (served_) answerers_->letGo();
    served_ = false;
}

void ReadAhead::read() {
    try {
        RecordMaker<RecordWriter> maker(*reader_, writer_, shards_);
        while (!queue_.cancelled() && maker.step()) {
        }
        writer_.flush();
    } catch (const RecordQueue::Cancelled&) {
        // The run's thread has stopped reading the records.
    } catch (...) {
        try {
            writer_.flush();
        } catch (const RecordQueue::Cancelled&) {
            return;
        }
        queue_.fail(std::current_exception());
    }
}

Replayed ReadAhead::makeHere(ScanSteps& steps) {
    ImmediateReplay immediate(steps);
    RecordMaker<ImmediateReplay> maker(*reader_, immediate, shards_);
    replaying_ = &immediate;
    try {
        while (immediate.outcome() == Replayed::On && maker.step()) {
        }
    } catch (...) {
        replaying_ = nullptr;
        throw;
    }
    replaying_ = nullptr;
    return immediate.outcome();
}

// A turn for the window after each block; from a reader thread it is handed over at once, so
// the run's thread can work on what this block's lines gave while the next block is read.
void ReadAhead::onBlock() {
    if (replaying_ != nullptr) {
        replaying_->offer(LineReader::kDefaultBlockSize);
        return;
    }
    writer_.offer(LineReader::kDefaultBlockSize);
    writer_.flush();
}

}  // namespace quarnel
