/*
 * Walks a source block by block and finds the line ends in it, either to count them or to hand out
 * the text between them. Reading, skipping and counting in order go through fill(), which calls
 * refill() once pos_ has reached len_, and then move pos_ on through the block. A CR LF cut in two
 * by a block's edge is carried over in skipLeadingLf_, so it ends one line, not two. Splitting the
 * count and reading ahead can start only before anything has been read.
 */
#include "scan/read/line_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <system_error>

#include "scan/line_breaks.h"
#include "scan/read/spare_blocks.h"
#include "scan/read/split_count.h"
#include "scan/read/terminator_count.h"

namespace quarnel {

// A block size of 0 is raised to 1, since a read of no bytes would pass for the end of the source.
LineReader::LineReader(std::unique_ptr<ByteSource> source, std::size_t blockSize)
    : source_(std::move(source)), blockSize_(std::max<std::size_t>(blockSize, 1)) {}

LineReader::~LineReader() {
    // The size must match the one refill() takes the block with; a reader that never read holds no
    // block.
    if (block_) giveBackBlock(std::move(block_), blockSize_ + 1);
}

LineReader::LineReader(LineReader&&) noexcept = default;

bool LineReader::atEnd() {
    return !fill();
}

std::uint64_t LineReader::countLines(const CountSplit& split) {
    if (const std::optional<std::uint64_t> lines = countSplitLines(split)) return *lines;
    std::uint64_t count = 0;
    bool lineOpen = false;  // bytes after the last terminator
    while (fill()) {
        count += countTerminators(block_.get() + pos_, block_.get() + len_);
        // Only the last block's value counts: "a\nb" has one terminator and an open line, so two
        // lines.
        lineOpen = !isLineBreak(block_[len_ - 1]);
        noteCrAtBlockEnd(len_);
        pos_ = len_;
    }
    return count + (lineOpen ? 1 : 0);
}

std::optional<std::uint64_t> LineReader::countSplitLines(const CountSplit& split) {
    if (split.threads <= 1 || bytesRead_ != 0 || exhausted_) return std::nullopt;
    PositionalSource* at = source_->positional();
    if (at == nullptr) return std::nullopt;
    const std::uint64_t size = at->size();
    if (size < split.from) return std::nullopt;
    const std::optional<StretchCount> counted = countSplit(*source_, *at, size, split, blockSize_);
    if (!counted) return std::nullopt;  // no thread to be had, and nothing read yet
    bytesRead_ = counted->bytes;
    // With pos_ and len_ still equal, this makes every later fill() report the end.
    exhausted_ = true;
    const bool lineOpen = counted->bytes > 0 && !isLineBreak(counted->last);
    return counted->terminators + (lineOpen ? 1 : 0);
}

bool LineReader::readAhead(const ReadingAhead& ahead) {
    if (ahead.blocks == 0 || bytesRead_ != 0 || exhausted_ || ahead_) return false;
    PositionalSource* at = source_->positional();
    if (at == nullptr) return false;
    const std::uint64_t size = at->size();
    if (size < ahead.from || size == 0) return false;
    try {
        ahead_ = std::make_unique<BlocksAhead>(*at, size, blockSize_, ahead.blocks);
    } catch (const std::system_error&) {
        return false;  // no thread to be had, and nothing read yet
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

LineReader::Piece LineReader::readPiece() {
    if (!fill()) return {};  // the source ended the line
    const std::size_t start = pos_;
    const std::size_t end = nextTerminator();
    if (end < len_) {
        consumeTerminator(end);
        return {std::string_view(block_.get() + start, end - start), true};
    }
    pos_ = len_;
    // If the source ends here, the next call returns an empty piece that ends the line.
    return {std::string_view(block_.get() + start, len_ - start), false};
}

LineReader::Skipped LineReader::skipLinesWithout(char byte) {
    if (!fill()) return {};
    const char* begin = block_.get() + pos_;
    const void* hit = std::memchr(begin, byte, len_ - pos_);
    const char* limit = hit ? static_cast<const char*>(hit) : block_.get() + len_;
    // Only lines that end before the byte (or the block's end) are whole and free of it.
    const auto last = std::find_if(std::make_reverse_iterator(limit),
                                   std::make_reverse_iterator(begin), isLineBreak);
    // base() is one past the last terminator: for "ab\ncd\nxy" and 'x' it is offset 6, so two
    // lines and six bytes are skipped.
    if (last.base() == begin) return {};
    const auto past = static_cast<std::size_t>(last.base() - block_.get());
    // The last terminator is an LF, or a CR that no LF follows in the block: the count may
    // look at the byte after it.
    const Skipped skipped{countTerminators(begin, block_.get() + past), past - pos_};
    noteCrAtBlockEnd(past);
    pos_ = past;
    return skipped;
}

bool LineReader::fill() {
    // A loop, because a block holding only the LF of a cut CR LF is used up as soon as it is read.
    while (pos_ == len_) {
        if (exhausted_) return false;
        refill();
    }
    return true;
}

void LineReader::refill() {
    // Emptied before the read, so if that throws, no stale bytes count as unread.
    pos_ = 0;
    len_ = 0;
    lfAt_ = crAt_ = kUnknown;
    if (!block_) block_ = takeBlock(blockSize_ + 1);
    len_ = readBlock();
    bytesRead_ += len_;
    if (len_ == 0) {
        exhausted_ = true;
        skipLeadingLf_ = false;
        return;
    }
    block_[len_] = '\0';
    if (skipLeadingLf_) {
        skipLeadingLf_ = false;
        if (block_[0] == '\n') pos_ = 1;
    }
}

std::size_t LineReader::readBlock() {
    if (!ahead_) return source_->read(block_.get(), blockSize_);
    const std::size_t got = ahead_->next(block_);
    // The end of the source, 0 bytes, is not told as a block.
    if (got > 0) source_->blockReadElsewhere();
    return got;
}

std::size_t LineReader::nextTerminator() {
    return std::min(nextByte('\n', lfAt_), nextByte('\r', crAt_));
}

std::size_t LineReader::nextByte(char byte, std::size_t& cached) {
    // A cached place at or after pos_ still holds, and len_ means none is left in this block. In
    // "a\nb\nc\r" the CR at 5 is searched for once and serves all three lines.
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
        // Whether an LF follows is known only once the next block is read, so refill() settles it.
        skipLeadingLf_ = true;
    } else if (block_[pos_] == '\n') {
        ++pos_;
    }
}

// A CR last in the block has ended its line; an LF opening the next block belongs to it.
void LineReader::noteCrAtBlockEnd(std::size_t past) {
    if (past == len_ && block_[len_ - 1] == '\r') skipLeadingLf_ = true;
}

}  // namespace quarnel
