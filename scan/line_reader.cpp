#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace quarnel {
namespace {

bool isTerminatorByte(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

LineReader::LineReader(std::unique_ptr<ByteSource> source, std::size_t blockSize)
    : source_(std::move(source)), blockSize_(std::max<std::size_t>(blockSize, 1)) {}

bool LineReader::atEnd() {
    return skipsLeft_ == 0 && !fill();
}

std::string_view LineReader::readLine() {
    settleSkips();
    // A huge line once read should not pin its memory for the rest of the file.
    if (spanning_.capacity() > 2 * blockSize_) std::string().swap(spanning_);
    spanning_.clear();
    bool spans = false;
    while (fill()) {
        const std::size_t start = pos_;
        const std::size_t end = nextTerminator();
        if (end < len_) {
            consumeTerminator(end);
            const std::string_view piece(block_.get() + start, end - start);
            if (!spans) return piece;
            spanning_.append(piece);
            return spanning_;
        }
        spanning_.append(block_.get() + start, len_ - start);
        spans = true;
        pos_ = len_;
    }
    return spanning_;
}

void LineReader::skipLine() {
    if (skipsLeft_ > 0) {
        --skipsLeft_;
        ++skipsHanded_;
        return;
    }
    skipsHanded_ = 0;
    while (fill()) {
        const std::size_t count = countTerminators();
        if (count > 0) {
            skipsFrom_ = pos_;
            pos_ = pastLastTerminator();
            skipsLeft_ = count - 1;
            skipsHanded_ = 1;
            return;
        }
        pos_ = len_;
    }
}

bool LineReader::fill() {
    while (pos_ == len_) {
        if (exhausted_) return false;
        refill();
    }
    return true;
}

void LineReader::refill() {
    pos_ = 0;
    len_ = 0;
    lfAt_ = crAt_ = kUnknown;
    if (!block_) block_ = std::make_unique_for_overwrite<char[]>(blockSize_);
    len_ = source_->read(block_.get(), blockSize_);
    if (len_ == 0) {
        exhausted_ = true;
        skipLeadingLf_ = false;
        return;
    }
    if (skipLeadingLf_) {
        skipLeadingLf_ = false;
        if (block_[0] == '\n') pos_ = 1;
    }
}

std::size_t LineReader::nextTerminator() {
    return std::min(nextByte('\n', lfAt_), nextByte('\r', crAt_));
}

std::size_t LineReader::nextByte(char byte, std::size_t& cached) {
    if (cached == kUnknown || cached < pos_) {
        const void* hit = std::memchr(block_.get() + pos_, byte, len_ - pos_);
        cached =
            hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - block_.get()) : len_;
    }
    return cached;
}

void LineReader::consumeTerminator(std::size_t at) {
    pos_ = at + 1;
    if (block_[at] != '\r') return;
    if (pos_ == len_) {
        skipLeadingLf_ = true;
    } else if (block_[pos_] == '\n') {
        ++pos_;
    }
}

// Every LF ends a line, and every CR that no LF follows; a CR last in the block counts here
// and its LF, if the next block starts with one, is skipped by refill.
std::size_t LineReader::countTerminators() const {
    return countTerminators(pos_, len_);
}

// The terminators in [from, to), the last byte counting as one when it is LF or CR.
std::size_t LineReader::countTerminators(std::size_t from, std::size_t to) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(block_.get());
    // Plain loops over bytes that the compiler vectorises; the inner one sums into a byte,
    // which keeps the vector lanes narrow, over chunks short enough that it cannot overflow.
    constexpr std::size_t kChunk = 255;
    std::size_t count = 0;
    const std::size_t last = to - 1;
    for (std::size_t i = from; i < last;) {
        const std::size_t chunkEnd = std::min(last, i + kChunk);
        std::uint8_t chunkCount = 0;
        for (; i < chunkEnd; ++i) {
            chunkCount += (bytes[i] == '\n') | ((bytes[i] == '\r') & (bytes[i + 1] != '\n'));
        }
        count += chunkCount;
    }
    return count + isTerminatorByte(block_[last]);
}

LineReader::Skipped LineReader::skipLinesWithout(char byte) {
    settleSkips();
    if (!fill()) return {};
    const char* begin = block_.get() + pos_;
    const void* hit = std::memchr(begin, byte, len_ - pos_);
    const char* limit = hit ? static_cast<const char*>(hit) : block_.get() + len_;
    // Only lines that end before the byte (or the block's end) are whole and free of it.
    const auto last = std::find_if(std::make_reverse_iterator(limit),
                                   std::make_reverse_iterator(begin), isTerminatorByte);
    if (last.base() == begin) return {};
    const auto past = static_cast<std::size_t>(last.base() - block_.get());
    const std::size_t count = countTerminators(pos_, past);
    // The last terminator is a CR followed by something else, or it ends the block, where
    // its LF may open the next one.
    if (past == len_ && block_[len_ - 1] == '\r') skipLeadingLf_ = true;
    const Skipped skipped{count, past - pos_};
    pos_ = past;
    return skipped;
}

std::size_t LineReader::pastLastTerminator() {
    const char* begin = block_.get() + pos_;
    const char* end = block_.get() + len_;
    const auto last = std::find_if(std::make_reverse_iterator(end),
                                   std::make_reverse_iterator(begin), isTerminatorByte);
    const auto past = static_cast<std::size_t>(last.base() - block_.get());
    if (past == len_ && block_[len_ - 1] == '\r') skipLeadingLf_ = true;
    return past;
}

void LineReader::settleSkips() {
    if (skipsLeft_ == 0) return;
    skipsLeft_ = 0;
    pos_ = skipsFrom_;
    skipLeadingLf_ = false;
    lfAt_ = crAt_ = kUnknown;
    for (; skipsHanded_ > 0; --skipsHanded_) consumeTerminator(nextTerminator());
}

}  // namespace quarnel
