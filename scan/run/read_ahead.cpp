#include "scan/run/read_ahead.h"

#include <exception>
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

ReadAhead::ReadAhead(const RepeatShards* shards, Answerers* answerers)
    : shards_(shards),
      answerers_(answerers),
      queue_(kSlabs, kSlabBytes, answerers != nullptr ? answerers->shards().size() : 0) {}

ReadAhead::~ReadAhead() {
    stop();
}

std::function<void()> ReadAhead::blockNotifier(std::function<void()> offerInline) {
    return [this, offerInline = std::move(offerInline)] {
        if (threaded_) {
            onBlock();
        } else {
            offerInline();
        }
    };
}

bool ReadAhead::start(std::shared_ptr<LineReader> reader) {
    threaded_ = true;
    try {
        thread_ = std::thread([this, reader = std::move(reader)] { read(*reader); });
    } catch (const std::system_error&) {
        threaded_ = false;
        return false;
    }
    if (answerers_ != nullptr) {
        answerers_->serve(queue_);
        served_ = true;
    }
    return true;
}

void ReadAhead::stop() {
    queue_.cancel();
    if (thread_.joinable()) thread_.join();
    if (served_) answerers_->letGo();
    served_ = false;
    threaded_ = false;
}

void ReadAhead::read(LineReader& reader) {
    try {
        readLines(reader);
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

// The scan loop of the run's thread, step for step, with a record for each step that thread
// makes (Scanner::scanEntry).
void ReadAhead::readLines(LineReader& reader) {
    RecordingSink sink(writer_, shards_);
    for (;;) {
        writer_.put(RecordKind::Top);
        if (queue_.cancelled()) return;
        if (reader.atEnd()) break;
        const LineReader::Skipped plain = reader.skipLinesWithout('@');
        if (plain.lines > 0) {
            writer_.put(RecordKind::Plain, plain.lines, plain.bytes);
            continue;
        }
        writer_.put(RecordKind::Line);
        CandidateWalk walk(sink);
        for (;;) {
            const LineReader::Piece piece = reader.readPiece();
            // The line break counts as a byte read.
            writer_.put(RecordKind::Offer, piece.text.size() + (piece.endsLine ? 1 : 0));
            if (piece.endsLine) {
                walk.finish(piece.text);
                break;
            }
            walk.add(piece.text);
            if (queue_.cancelled()) return;
        }
    }
    writer_.put(RecordKind::End);
}

// Handed over at once, so the run's thread can work on what this block's lines gave while the
// next block is read.
void ReadAhead::onBlock() {
    writer_.put(RecordKind::Offer, LineReader::kDefaultBlockSize);
    writer_.flush();
}

}  // namespace quarnel
