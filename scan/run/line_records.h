#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "scan/run/record_queue.h"

namespace quarnel {

// What the reader thread hands the run's thread for a file: each step of today's scan loop that
// the run's thread must make, in order, with what the reader found. Between a Line and the
// next Top lie the steps of that line's scan.
enum class RecordKind : std::uint8_t {
    Top,       // the turn of the scan loop: the stop test and the slot test
    Offer,     // a turn offered to the window: value is the bytes read since the last one
    Plain,     // value lines without "@" stepped over together, span their bytes
    Line,      // a line is about to be scanned: the line counter goes up
    StopTest,  // the stop test before a pass of the line's scan
    Yields,    // value yields of the walks
    Rejected,  // a candidate that its own rules reject
    Address,   // a candidate cut to the address the duplicate test judges: text
    End,       // the file has been read to its end
    // The commonest runs of steps, each written as one record so the run's thread reads fewer.
    LineStart,          // Top, Line, then the Offer of value bytes
    Candidate,          // StopTest, value Yields, then the Address text
    RejectedCandidate,  // StopTest, value Yields, then Rejected
    Pass,               // StopTest, then value Yields: a pass that met no candidate
};

// What a record of each kind holds after its kind byte, in this order: a value, a span, a text
// (its size, then its bytes; an address longer than kInlineText is held whole beside the slab,
// with its ask, and its record holds kTextBesideSlab as its size and no bytes). Writer and
// reader both go by this table alone.
struct RecordFields {
    bool value = false;
    bool span = false;
    bool text = false;
};

// clang-format off
inline constexpr RecordFields kRecordFields[] = {
    /* Top */               {},
    /* Offer */             {.value = true},
    /* Plain */             {.value = true, .span = true},
    /* Line */              {},
    /* StopTest */          {},
    /* Yields */            {.value = true},
    /* Rejected */          {},
    /* Address */           {.text = true},
    /* End */               {},
    /* LineStart */         {.value = true},
    /* Candidate */         {.value = true, .text = true},
    /* RejectedCandidate */ {.value = true},
    /* Pass */              {.value = true},
};
// clang-format on
static_assert(std::size(kRecordFields) == static_cast<std::size_t>(RecordKind::Pass) + 1);

constexpr RecordFields fieldsOf(RecordKind kind) {
    return kRecordFields[static_cast<std::size_t>(kind)];
}

// The longest text held in a record, and the size a record gives for one held beside it.
inline constexpr std::size_t kInlineText = 4096;
inline constexpr std::uint32_t kTextBesideSlab = 0xFFFFFFFFu;

// The bytes of a record's kind, of a value or a span, and of a text's size.
inline constexpr std::size_t kKindBytes = 1;
inline constexpr std::size_t kValueBytes = sizeof(std::uint64_t);
inline constexpr std::size_t kSizeBytes = sizeof(std::uint32_t);

struct LineRecord {
    RecordKind kind = RecordKind::End;
    std::uint64_t value = 0;
    std::uint64_t span = 0;
    std::string_view text = {};  // valid until the next record is read, or the step's call
    // Of an Address or a Candidate: the shard it belongs to, and its answer if given ahead.
    std::uint32_t answerer = 0;
    Answer answer = Answer::Ask;
};

// The steps of a file's scan loop that the run's thread makes, one for each plain kind of
// record; those that return true have stopped the scan.
class ScanSteps {
public:
    virtual bool top() = 0;
    virtual void line() = 0;
    virtual void offer(std::uint64_t bytes) = 0;
    virtual void plain(std::uint64_t lines, std::uint64_t bytes) = 0;
    virtual bool stopTest() = 0;
    virtual void yields(std::uint64_t yields) = 0;
    // A candidate: the record of its address, or null for one its own rules reject.
    virtual void judge(const LineRecord* address) = 0;

protected:
    ~ScanSteps() = default;
};

// Where a file's scan stands after the run's thread has made the steps of a record.
enum class Replayed : std::uint8_t { On, Stopped, Ended };

// The steps record stands for, made by steps (a final class, so its calls are direct).
template <class Steps>
Replayed replayRecord(Steps& steps, const LineRecord& record) {
    const auto go = [](bool stopped) { return stopped ? Replayed::Stopped : Replayed::On; };
    switch (record.kind) {
        case RecordKind::Top:
            return go(steps.top());
        case RecordKind::LineStart:
            if (steps.top()) return Replayed::Stopped;
            steps.line();
            steps.offer(record.value);
            return Replayed::On;
        case RecordKind::Offer:
            steps.offer(record.value);
            return Replayed::On;
        case RecordKind::Plain:
            steps.plain(record.value, record.span);
            return Replayed::On;
        case RecordKind::Line:
            steps.line();
            return Replayed::On;
        case RecordKind::StopTest:
            return go(steps.stopTest());
        case RecordKind::Yields:
            steps.yields(record.value);
            return Replayed::On;
        case RecordKind::Pass:
            if (steps.stopTest()) return Replayed::Stopped;
            steps.yields(record.value);
            return Replayed::On;
        case RecordKind::Candidate:
        case RecordKind::RejectedCandidate:
            if (steps.stopTest()) return Replayed::Stopped;
            steps.yields(record.value);
            steps.judge(record.kind == RecordKind::Candidate ? &record : nullptr);
            return Replayed::On;
        case RecordKind::Address:
            steps.judge(&record);
            return Replayed::On;
        case RecordKind::Rejected:
            steps.judge(nullptr);
            return Replayed::On;
        case RecordKind::End:
            return Replayed::Ended;
    }
    return Replayed::On;
}

// The producer's side: records written into the queue's slabs, one step at a time, each
// function named after the kind of its record. A slab is handed over when the next record does
// not fit, or when flushed. The first steps of a run that one record stands for (Top, Line;
// StopTest, Yields) are held back until the next step shows whether they become that record.
// The steps are inline, so each writes a record whose layout is known where it is compiled.
class RecordWriter {
public:
    explicit RecordWriter(RecordQueue& queue) : queue_(queue) {}

    void top() {
        release();
        held_ = Held::Top;
    }
    void line() {
        if (held_ == Held::Top) {
            held_ = Held::TopLine;
            return;
        }
        release();
        write<RecordKind::Line>();
    }
    void offer(std::uint64_t bytes) {
        if (held_ == Held::TopLine) {
            held_ = Held::None;
            write<RecordKind::LineStart>(bytes);
            return;
        }
        release();
        write<RecordKind::Offer>(bytes);
    }
    void plain(std::uint64_t lines, std::uint64_t bytes) {
        release();
        write<RecordKind::Plain>(lines, bytes);
    }
    void stopTest() {
        release();
        held_ = Held::StopTest;
    }
    void yields(std::uint64_t yields) {
        if (held_ == Held::StopTest) {
            held_ = Held::StopTestYields;
            heldYields_ = yields;
            return;
        }
        release();
        write<RecordKind::Yields>(yields);
    }
    void rejected() {
        if (held_ == Held::StopTestYields) {
            held_ = Held::None;
            write<RecordKind::RejectedCandidate>(heldYields_);
            return;
        }
        release();
        write<RecordKind::Rejected>();
    }
    // An address of any length. Its repeat test is asked of the answerer given (none: the
    // run's thread asks it).
    void address(std::string_view address, std::uint32_t answerer = kNoAnswerer);
    void end() {
        release();
        write<RecordKind::End>();
    }

    static constexpr std::uint32_t kNoAnswerer = 0xFFFFFFFFu;
    // Hands over the slab being filled, if it holds anything.
    void flush();

private:
    enum class Held : std::uint8_t { None, Top, TopLine, StopTest, StopTestYields };

    // Writes the steps held back.
    void release() {
        if (held_ != Held::None) writeHeld();
    }
    void writeHeld();
    // Hands over the slab being filled, as it is.
    void handOver();
    // Room for size more bytes in the slab being filled.
    char* reserve(std::size_t size) {
        if (slab_ == nullptr || slab_->size + size > queue_.slabBytes()) takeSlab(size);
        char* at = slab_->bytes + slab_->size;
        slab_->size += size;
        return at;
    }
    // A slab with room for size more bytes: the one being filled, else the next.
    void takeSlab(std::size_t size);
    // Writes a record of kind with the fields the table gives it; returns where its text lies.
    template <RecordKind kind>
    const char* write(std::uint64_t value = 0, std::uint64_t span = 0, std::string_view text = {}) {
        constexpr RecordFields fields = fieldsOf(kind);
        const bool inlined = text.size() <= kInlineText;
        const std::size_t textBytes = fields.text ? kSizeBytes + (inlined ? text.size() : 0) : 0;
        char* at = reserve(kKindBytes + (fields.value ? kValueBytes : 0) +
                           (fields.span ? kValueBytes : 0) + textBytes);
        *at++ = static_cast<char>(kind);
        if constexpr (fields.value) {
            std::memcpy(at, &value, kValueBytes);
            at += kValueBytes;
        }
        if constexpr (fields.span) {
            std::memcpy(at, &span, kValueBytes);
            at += kValueBytes;
        }
        if constexpr (fields.text) {
            const std::uint32_t size =
                inlined ? static_cast<std::uint32_t>(text.size()) : kTextBesideSlab;
            std::memcpy(at, &size, kSizeBytes);
            at += kSizeBytes;
            if (inlined) std::memcpy(at, text.data(), text.size());
        }
        return at;
    }

    RecordQueue& queue_;
    RecordQueue::Slab* slab_ = nullptr;
    Held held_ = Held::None;
    std::uint64_t heldYields_ = 0;  // the value of a Yields held back
};

// The consumer's side: the records in the order written.
class RecordReader {
public:
    explicit RecordReader(RecordQueue& queue) : queue_(queue) {}
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // The next record; raises the producer's failure where it stands among the records.
    LineRecord next();
    // What runs as next() begins to wait for a slab, and every RecordQueue::kServeEvery of it.
    void whileWaiting(std::function<void()> serve) { whileWaiting_ = std::move(serve); }

private:
    LineRecord nextInSlab();

    RecordQueue& queue_;
    std::function<void()> whileWaiting_;
    const RecordQueue::Slab* slab_ = nullptr;
    std::size_t at_ = 0;
    std::size_t end_ = 0;    // the slab's size, fixed once it is handed over
    std::size_t asked_ = 0;  // the slab's asks met so far
};

}  // namespace quarnel
