#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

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

struct LineRecord {
    RecordKind kind = RecordKind::End;
    std::uint64_t value = 0;
    std::uint64_t span = 0;
    std::string_view text = {};  // valid until the next record is read
    // Of an Address or a Candidate: the shard it belongs to, and its answer if given ahead.
    std::uint32_t answerer = 0;
    Answer answer = Answer::Ask;
};

// The producer's side: records written into the queue's slabs. A slab is handed over when the
// next record does not fit, or when flushed. The first steps of a run that one record stands
// for (Top, Line; StopTest, Yields) are held back until the next step shows whether they
// become that record.
class RecordWriter {
public:
    explicit RecordWriter(RecordQueue& queue) : queue_(queue) {}

    void put(RecordKind kind);
    void put(RecordKind kind, std::uint64_t value);
    void put(RecordKind kind, std::uint64_t value, std::uint64_t span);
    // An address of any length. Its repeat test is asked of the answerer given (none: the
    // run's thread asks it).
    void putAddress(std::string_view address, std::uint32_t answerer = kNoAnswerer);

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
    char* reserve(std::size_t size);
    // Writes the record's fields that its kind holds; returns where its text now lies.
    const char* write(const LineRecord& record);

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

private:
    LineRecord nextInSlab();

    RecordQueue& queue_;
    const RecordQueue::Slab* slab_ = nullptr;
    std::size_t at_ = 0;
    std::size_t end_ = 0;    // the slab's size, fixed once it is handed over
    std::size_t asked_ = 0;  // the slab's asks met so far
};

}  // namespace quarnel
