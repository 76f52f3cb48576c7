#include "scan/run/line_records.h"

#include <cstring>
#include <exception>
#include <stdexcept>

namespace quarnel {
namespace {

constexpr std::size_t kKindBytes = 1;
constexpr std::size_t kValueBytes = sizeof(std::uint64_t);
constexpr std::size_t kSizeBytes = sizeof(std::uint32_t);

// The bytes of a text held in a record.
std::size_t inlineBytes(std::string_view text) {
    return text.size() <= kInlineText ? text.size() : 0;
}

// The bytes a record takes in a slab.
std::size_t sizeOf(const LineRecord& record) {
    const RecordFields fields = fieldsOf(record.kind);
    return kKindBytes + (fields.value ? kValueBytes : 0) + (fields.span ? kValueBytes : 0) +
           (fields.text ? kSizeBytes + inlineBytes(record.text) : 0);
}

}  // namespace

void RecordWriter::put(RecordKind kind) {
    switch (kind) {
        case RecordKind::Top:
            release();
            held_ = Held::Top;
            return;
        case RecordKind::Line:
            if (held_ == Held::Top) {
                held_ = Held::TopLine;
                return;
            }
            break;
        case RecordKind::StopTest:
            release();
            held_ = Held::StopTest;
            return;
        case RecordKind::Rejected:
            if (held_ == Held::StopTestYields) {
                held_ = Held::None;
                write({.kind = RecordKind::RejectedCandidate, .value = heldYields_});
                return;
            }
            break;
        default:
            break;
    }
    release();
    write({.kind = kind});
}

void RecordWriter::put(RecordKind kind, std::uint64_t value) {
    if (kind == RecordKind::Yields && held_ == Held::StopTest) {
        held_ = Held::StopTestYields;
        heldYields_ = value;
        return;
    }
    if (kind == RecordKind::Offer && held_ == Held::TopLine) {
        held_ = Held::None;
        write({.kind = RecordKind::LineStart, .value = value});
        return;
    }
    release();
    write({.kind = kind, .value = value});
}

void RecordWriter::put(RecordKind kind, std::uint64_t value, std::uint64_t span) {
    release();
    write({.kind = kind, .value = value, .span = span});
}

void RecordWriter::putAddress(std::string_view address, std::uint32_t answerer) {
    LineRecord record{.kind = RecordKind::Address, .text = address};
    if (held_ == Held::StopTestYields) {
        held_ = Held::None;
        record.kind = RecordKind::Candidate;
        record.value = heldYields_;
    }
    release();
    const char* inlined = write(record);
    // The ask goes with the slab of the address's record, where the consumer meets it.
    const std::string_view asked =
        address.size() <= kInlineText
            ? std::string_view(inlined, address.size())
            : std::string_view(slab_->wholeAddresses.emplace_back(address));
    slab_->asks.push_back({asked, answerer});
    if (answerer < RecordQueue::kMaxAnswerers)
        slab_->answerersAsked |= std::uint64_t{1} << answerer;
}

const char* RecordWriter::write(const LineRecord& record) {
    const RecordFields fields = fieldsOf(record.kind);
    char* at = reserve(sizeOf(record));
    *at++ = static_cast<char>(record.kind);
    if (fields.value) {
        std::memcpy(at, &record.value, kValueBytes);
        at += kValueBytes;
    }
    if (fields.span) {
        std::memcpy(at, &record.span, kValueBytes);
        at += kValueBytes;
    }
    if (!fields.text) return nullptr;
    const bool inlined = record.text.size() <= kInlineText;
    const std::uint32_t size =
        inlined ? static_cast<std::uint32_t>(record.text.size()) : kTextBesideSlab;
    std::memcpy(at, &size, kSizeBytes);
    at += kSizeBytes;
    if (inlined) std::memcpy(at, record.text.data(), record.text.size());
    return at;
}

// The steps held back, written as they are.
void RecordWriter::writeHeld() {
    const Held held = held_;
    held_ = Held::None;
    switch (held) {
        case Held::None:
            return;
        case Held::Top:
            write({.kind = RecordKind::Top});
            return;
        case Held::TopLine:
            write({.kind = RecordKind::Top});
            write({.kind = RecordKind::Line});
            return;
        case Held::StopTest:
            write({.kind = RecordKind::StopTest});
            return;
        case Held::StopTestYields:
            write({.kind = RecordKind::Pass, .value = heldYields_});
            return;
    }
}

void RecordWriter::flush() {
    release();
    handOver();
}

void RecordWriter::handOver() {
    if (slab_ == nullptr || slab_->size == 0) return;
    slab_ = nullptr;
    queue_.publish();
}

char* RecordWriter::reserve(std::size_t size) {
    if (slab_ != nullptr && slab_->size + size > queue_.slabBytes()) handOver();
    if (slab_ == nullptr) slab_ = &queue_.acquire();
    char* at = slab_->bytes + slab_->size;
    slab_->size += size;
    return at;
}

RecordReader::~RecordReader() {
    if (slab_ != nullptr) queue_.release();
}

LineRecord RecordReader::next() {
    while (at_ == end_) {
        if (slab_ != nullptr) queue_.release();
        slab_ = nullptr;
        slab_ = queue_.take();
        at_ = 0;
        end_ = 0;
        asked_ = 0;
        if (slab_ == nullptr) {
            if (const std::exception_ptr failure = queue_.failure()) {
                std::rethrow_exception(failure);
            }
            throw std::logic_error("the records ended before the end of their file");
        }
        end_ = slab_->size;
    }
    return nextInSlab();
}

LineRecord RecordReader::nextInSlab() {
    LineRecord record;
    const char* at = slab_->bytes + at_;
    record.kind = static_cast<RecordKind>(*at++);
    const RecordFields fields = fieldsOf(record.kind);
    if (fields.value) {
        std::memcpy(&record.value, at, kValueBytes);
        at += kValueBytes;
    }
    if (fields.span) {
        std::memcpy(&record.span, at, kValueBytes);
        at += kValueBytes;
    }
    if (fields.text) {
        std::uint32_t size = 0;
        std::memcpy(&size, at, kSizeBytes);
        at += kSizeBytes;
        // Every text is an address, and each address has its ask, which sees it whole.
        const RecordQueue::Ask& ask = slab_->asks[asked_++];
        if (size != kTextBesideSlab) at += size;
        record.text = ask.address;
        record.answerer = ask.answerer;
        record.answer = ask.answer;
    }
    at_ = static_cast<std::size_t>(at - slab_->bytes);
    return record;
}

}  // namespace quarnel
