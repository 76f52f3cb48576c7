#include "scan/run/line_records.h"

#include <cstring>
#include <exception>
#include <stdexcept>

namespace quarnel {
namespace {

// An address assembled from parts with more room than this gives it back once it is judged.
constexpr std::size_t kKeptAddressBytes = std::size_t{1} << 20;

constexpr std::size_t kKindBytes = 1;
constexpr std::size_t kValueBytes = sizeof(std::uint64_t);
constexpr std::size_t kSizeBytes = sizeof(std::uint32_t);

}  // namespace

void RecordWriter::put(RecordKind kind) {
    std::uint64_t yields = 0;
    if (kind == RecordKind::Rejected &&
        takeBackPair(RecordKind::StopTest, RecordKind::Yields, kKindBytes + kValueBytes, &yields)) {
        put(RecordKind::RejectedCandidate, yields);
        return;
    }
    *reserve(kKindBytes) = static_cast<char>(kind);
}

void RecordWriter::put(RecordKind kind, std::uint64_t value) {
    if (kind == RecordKind::Offer &&
        takeBackPair(RecordKind::Top, RecordKind::Line, kKindBytes + kValueBytes)) {
        kind = RecordKind::LineStart;
    }
    char* at = reserve(kKindBytes + kValueBytes);
    *at = static_cast<char>(kind);
    std::memcpy(at + kKindBytes, &value, kValueBytes);
}

void RecordWriter::put(RecordKind kind, std::uint64_t value, std::uint64_t span) {
    char* at = reserve(kKindBytes + 2 * kValueBytes);
    *at = static_cast<char>(kind);
    std::memcpy(at + kKindBytes, &value, kValueBytes);
    std::memcpy(at + kKindBytes + kValueBytes, &span, kValueBytes);
}

void RecordWriter::putAddress(std::string_view address, std::uint32_t answerer) {
    const std::string_view whole = address;
    const std::size_t room = queue_.slabBytes() - kKindBytes - kSizeBytes;
    for (; address.size() > room; address.remove_prefix(room)) {
        putText(RecordKind::AddressPart, address.substr(0, room));
    }
    std::uint64_t yields = 0;
    const char* last = takeBackPair(RecordKind::StopTest, RecordKind::Yields,
                                    kKindBytes + kValueBytes + kSizeBytes + address.size(), &yields)
                           ? putText(RecordKind::Candidate, yields, address)
                           : putText(RecordKind::Address, address);
    // The ask goes with the slab of the address's last record, where the consumer meets it.
    std::string_view asked(last, address.size());
    if (whole.size() != address.size()) asked = slab_->wholeAddresses.emplace_back(whole);
    slab_->asks.push_back({asked, answerer});
    if (answerer < RecordQueue::kMaxAnswerers)
        slab_->answerersAsked |= std::uint64_t{1} << answerer;
}

const char* RecordWriter::putText(RecordKind kind, std::string_view text) {
    char* at = reserve(kKindBytes + kSizeBytes + text.size());
    *at = static_cast<char>(kind);
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(at + kKindBytes, &size, kSizeBytes);
    std::memcpy(at + kKindBytes + kSizeBytes, text.data(), text.size());
    return at + kKindBytes + kSizeBytes;
}

const char* RecordWriter::putText(RecordKind kind, std::uint64_t value, std::string_view text) {
    char* at = reserve(kKindBytes + kValueBytes + kSizeBytes + text.size());
    *at = static_cast<char>(kind);
    std::memcpy(at + kKindBytes, &value, kValueBytes);
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(at + kKindBytes + kValueBytes, &size, kSizeBytes);
    std::memcpy(at + kKindBytes + kValueBytes + kSizeBytes, text.data(), text.size());
    return at + kKindBytes + kValueBytes + kSizeBytes;
}

bool RecordWriter::takeBackPair(RecordKind first, RecordKind second, std::size_t size,
                                std::uint64_t* value) {
    if (slab_ == nullptr || beforeLast_ == kNone || beforeLast_ + size > queue_.slabBytes()) {
        return false;
    }
    if (slab_->bytes[beforeLast_] != static_cast<char>(first) ||
        slab_->bytes[last_] != static_cast<char>(second)) {
        return false;
    }
    if (value != nullptr) std::memcpy(value, slab_->bytes + last_ + kKindBytes, kValueBytes);
    slab_->size = beforeLast_;
    last_ = beforeLast_ = kNone;
    return true;
}

void RecordWriter::flush() {
    if (slab_ == nullptr || slab_->size == 0) return;
    slab_ = nullptr;
    last_ = beforeLast_ = kNone;
    queue_.publish();
}

char* RecordWriter::reserve(std::size_t size) {
    if (slab_ != nullptr && slab_->size + size > queue_.slabBytes()) flush();
    if (slab_ == nullptr) slab_ = &queue_.acquire();
    beforeLast_ = last_;
    last_ = slab_->size;
    char* at = slab_->bytes + slab_->size;
    slab_->size += size;
    return at;
}

RecordReader::~RecordReader() {
    if (slab_ != nullptr) queue_.release();
}

LineRecord RecordReader::next() {
    if (!address_.empty()) {
        // Only an address still coming may hold much memory.
        if (address_.capacity() > kKeptAddressBytes) {
            std::string().swap(address_);
        } else {
            address_.clear();
        }
    }
    LineRecord record;
    for (;;) {
        while (at_ == end_) {
            if (slab_ != nullptr) queue_.release();
            slab_ = queue_.take();
            at_ = 0;
            end_ = 0;
            asked_ = 0;
            if (slab_ == nullptr) {
                if (const std::exception_ptr failure = queue_.failure()) {
                    std::rethrow_exception(failure);
                }
                throw std::logic_error("the reader thread ended before the end of its file");
            }
            end_ = slab_->size;
        }
        if (nextInSlab(record)) return record;
    }
}

// False for a part of an address, which is kept until its last part comes.
bool RecordReader::nextInSlab(LineRecord& record) {
    const char* at = slab_->bytes + at_;
    record.kind = static_cast<RecordKind>(*at);
    at_ += kKindBytes;
    const RecordKind kind = record.kind;
    if (kind == RecordKind::Offer || kind == RecordKind::Yields || kind == RecordKind::LineStart ||
        kind == RecordKind::RejectedCandidate || kind == RecordKind::Candidate) {
        record.value = readValue();
    } else if (kind == RecordKind::Plain) {
        record.value = readValue();
        record.span = readValue();
    }
    if (kind == RecordKind::Address || kind == RecordKind::AddressPart ||
        kind == RecordKind::Candidate) {
        std::uint32_t size = 0;
        std::memcpy(&size, slab_->bytes + at_, kSizeBytes);
        const std::string_view text(slab_->bytes + at_ + kSizeBytes, size);
        at_ += kSizeBytes + size;
        // An address longer than a slab's room for text comes as parts, then its last part.
        if (record.kind == RecordKind::AddressPart) {
            address_.append(text);
            return false;
        }
        if (address_.empty()) {
            record.text = text;
        } else {
            address_.append(text);
            record.text = address_;
        }
        const RecordQueue::Ask& ask = slab_->asks[asked_++];
        record.answerer = ask.answerer;
        record.answer = ask.answer;
    }
    return true;
}

std::uint64_t RecordReader::readValue() {
    std::uint64_t value = 0;
    std::memcpy(&value, slab_->bytes + at_, kValueBytes);
    at_ += kValueBytes;
    return value;
}

}  // namespace quarnel
