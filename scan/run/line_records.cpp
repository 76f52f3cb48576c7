#include "scan/run/line_records.h"

#include <exception>
#include <stdexcept>

namespace quarnel {

void RecordWriter::address(std::string_view address, std::uint32_t answerer) {
    const char* inlined = nullptr;
    if (held_ == Held::StopTestYields) {
        held_ = Held::None;
        inlined = write<RecordKind::Candidate>(heldYields_, 0, address);
    } else {
        release();
        inlined = write<RecordKind::Address>(0, 0, address);
    }
    // The ask goes with the slab of the address's record, where the consumer meets it.
    const std::string_view asked =
        address.size() <= kInlineText
            ? std::string_view(inlined, address.size())
            : std::string_view(slab_->wholeAddresses.emplace_back(address));
    slab_->asks.push_back({asked, answerer});
    if (answerer < RecordQueue::kMaxAnswerers)
        slab_->answerersAsked |= std::uint64_t{1} << answerer;
}

// The steps held back, written as they are.
void RecordWriter::writeHeld() {
    const Held held = held_;
    held_ = Held::None;
    switch (held) {
        case Held::None:
            return;
        case Held::Top:
            write<RecordKind::Top>();
            return;
        case Held::TopLine:
            write<RecordKind::Top>();
            write<RecordKind::Line>();
            return;
        case Held::StopTest:
            write<RecordKind::StopTest>();
            return;
        case Held::StopTestYields:
            write<RecordKind::Pass>(heldYields_);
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

void RecordWriter::takeSlab(std::size_t size) {
    if (slab_ != nullptr && slab_->size + size > queue_.slabBytes()) handOver();
    if (slab_ == nullptr) slab_ = &queue_.acquire();
}

RecordReader::~RecordReader() {
    if (slab_ != nullptr) queue_.release();
}

LineRecord RecordReader::next() {
    while (at_ == end_) {
        if (slab_ != nullptr) queue_.release();
        slab_ = queue_.take(whileWaiting_);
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
