#include "scan/run/read_ahead.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "scan/recognise/address_recognition.h"
#include "scan/recognise/candidate_walk.h"

namespace quarnel {
namespace {

// The walks' steps as records, the stop test answered "go on": a stop is the run's thread's
// to see, and it then ends the reading.
class RecordingSink final : public CandidateSink {
public:
    RecordingSink(RecordWriter& writer, const RepeatShards* shards)
        : writer_(writer), shards_(shards) {}

    bool chkStop() override {
        writer_.put(RecordKind::StopTest);
        return false;
    }
    void pumpEvents(std::uint64_t yields) override { writer_.put(RecordKind::Yields, yields); }
    void candidate(std::string_view candidate) override {
        const std::string_view address = plausibleAddress(candidate);
        if (address.empty()) {
            writer_.put(RecordKind::Rejected);
        } else {
            writer_.putAddress(address, shards_ != nullptr ? shards_->shardOf(address)
                                                           : RecordWriter::kNoAnswerer);
        }
    }

private:
    RecordWriter& writer_;
    const RepeatShards* shards_;
};

static_assert(RepeatShards::kNoShard == RecordWriter::kNoAnswerer);

}  // namespace

// The scan loop of the run's thread (Scanner::replayLines), step for step, with a record for
// each step that thread makes; a step is one turn of the loop or one part of a line.
class ReadAhead::Maker {
public:
    Maker(std::shared_ptr<LineReader> reader, RecordWriter& writer, const RepeatShards* shards)
        : reader_(std::move(reader)), writer_(writer), sink_(writer, shards) {}

    // False once the End record is written.
    bool step() {
        if (!walk_) {
            writer_.put(RecordKind::Top);
            if (reader_->atEnd()) {
                writer_.put(RecordKind::End);
                return false;
            }
            const LineReader::Skipped plain = reader_->skipLinesWithout('@');
            if (plain.lines > 0) {
                writer_.put(RecordKind::Plain, plain.lines, plain.bytes);
                return true;
            }
            writer_.put(RecordKind::Line);
            walk_.emplace(sink_);
        }
        if (rest_.empty()) {
            const LineReader::Piece piece = reader_->readPiece();
            // The line break counts as a byte read.
            writer_.put(RecordKind::Offer, piece.text.size() + (piece.endsLine ? 1 : 0));
            rest_ = piece.text;
            endsLine_ = piece.endsLine;
        }
        const std::string_view part = rest_.substr(0, kStepBytes);
        rest_.remove_prefix(part.size());
        if (!rest_.empty() || !endsLine_) {
            walk_->add(part);
        } else {
            walk_->finish(part);
            walk_.reset();
        }
        return true;
    }

private:
    std::shared_ptr<LineReader> reader_;
    RecordWriter& writer_;
    RecordingSink sink_;
    std::optional<CandidateWalk> walk_;  // the line being walked, if any
    std::string_view rest_;              // of the reader's piece, not walked yet
    bool endsLine_ = false;              // the reader's piece ends the line
};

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

void ReadAhead::start(std::shared_ptr<LineReader> reader, bool threaded) {
    maker_ = std::make_unique<Maker>(std::move(reader), writer_, shards_);
    if (answerers_ != nullptr) {
        answerers_->serve(queue_);
        served_ = true;
    }
    here_ = true;
    if (!threaded) return;
    try {
        thread_ = std::thread([this] { read(); });
        here_ = false;
    } catch (const std::system_error&) {
        // No thread to be had: the run's thread makes the records itself.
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
        while (!queue_.cancelled() && maker_->step()) {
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

// On the run's thread, which has replayed every record made: steps until a slab is handed
// over, the end is reached or the reading fails.
void ReadAhead::makeHere() {
    if (!here_) return;
    try {
        while (writer_.slabsHandedOver() == records_.slabsTaken()) {
            if (!maker_->step()) {
                writer_.flush();
                here_ = false;
                return;
            }
        }
    } catch (...) {
        here_ = false;
        writer_.flush();
        queue_.fail(std::current_exception());
    }
}

// Handed over at once, so the run's thread can work on what this block's lines gave while the
// next block is read.
void ReadAhead::onBlock() {
    writer_.put(RecordKind::Offer, LineReader::kDefaultBlockSize);
    writer_.flush();
}

}  // namespace quarnel
