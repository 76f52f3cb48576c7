#include "scan/run/read_ahead.h"

#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "scan/recognise/address_recognition.h"
#include "scan/recognise/candidate_walk.h"

namespace quarnel {

static_assert(RepeatShards::kNoShard == RecordWriter::kNoAnswerer);

// Each record handed to the replay the moment it is made, with no slab between: nothing runs
// beside the run's thread to gain from one. The writer's folded records stand for the same
// steps, which are made here one by one.
class ImmediateReplay {
public:
    explicit ImmediateReplay(RecordReplay& replay) : replay_(replay) {}

    void put(RecordKind kind) { hand({.kind = kind}); }
    void put(RecordKind kind, std::uint64_t value) { hand({.kind = kind, .value = value}); }
    void put(RecordKind kind, std::uint64_t value, std::uint64_t span) {
        hand({.kind = kind, .value = value, .span = span});
    }
    void putAddress(std::string_view address, std::uint32_t answerer) {
        hand({.kind = RecordKind::Address, .text = address, .answerer = answerer});
    }
    // Once a record stopped the scan or ended the file, no later one is replayed.
    Replayed outcome() const { return outcome_; }

private:
    void hand(const LineRecord& record) {
        if (outcome_ == Replayed::On) outcome_ = replay_.replay(record);
    }

    RecordReplay& replay_;
    Replayed outcome_ = Replayed::On;
};

namespace {

// Whether the replay has stopped the scan, as the stop test of a walk asks. The reader thread
// answers "go on": a stop is the run's thread's to see, and it then ends the reading.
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
        out_.put(RecordKind::StopTest);
        return stopSeen(out_);
    }
    void pumpEvents(std::uint64_t yields) override { out_.put(RecordKind::Yields, yields); }
    void candidate(std::string_view candidate) override {
        const std::string_view address = plausibleAddress(candidate);
        if (address.empty()) {
            out_.put(RecordKind::Rejected);
        } else {
            out_.putAddress(address, shards_ != nullptr ? shards_->shardOf(address)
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

    // False once the End record is made, or the replay has stopped at a turn of the loop:
    // nothing after it may be read, as a failure there would not be met.
    bool step() {
        if (!walk_) {
            out_.put(RecordKind::Top);
            if (stopSeen(out_)) return false;
            if (reader_.atEnd()) {
                out_.put(RecordKind::End);
                return false;
            }
            const LineReader::Skipped plain = reader_.skipLinesWithout('@');
            if (plain.lines > 0) {
                out_.put(RecordKind::Plain, plain.lines, plain.bytes);
                return true;
            }
            out_.put(RecordKind::Line);
            walk_.emplace(sink_);
        }
        const LineReader::Piece piece = reader_.readPiece();
        // The line break counts as a byte read.
        out_.put(RecordKind::Offer, piece.text.size() + (piece.endsLine ? 1 : 0));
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

Replayed ReadAhead::makeHere(RecordReplay& replay) {
    ImmediateReplay immediate(replay);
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

// From the reader thread handed over at once, so the run's thread can work on what this
// block's lines gave while the next block is read.
void ReadAhead::onBlock() {
    if (replaying_ != nullptr) {
        replaying_->put(RecordKind::Offer, LineReader::kDefaultBlockSize);
        return;
    }
    writer_.put(RecordKind::Offer, LineReader::kDefaultBlockSize);
    writer_.flush();
}

}  // namespace quarnel
