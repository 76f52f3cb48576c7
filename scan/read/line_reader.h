#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "scan/read/blocks_ahead.h"
#include "scan/read/byte_source.h"
#include "scan/read/count_split.h"

namespace quarnel {

// Splits a byte source into lines at LF, CR LF or a lone CR. A last line without a terminator
// is still a line; an empty source has no line.
//
// It reads into one block, reused from pass to pass, and hands lines out as views into it. A
// line that runs past the block comes in pieces, one per block, so no line is ever held whole.
class LineReader {
public:
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

    explicit LineReader(std::unique_ptr<ByteSource> source,
                        std::size_t blockSize = kDefaultBlockSize);
    ~LineReader();
    LineReader(LineReader&&) noexcept;
    LineReader& operator=(LineReader&&) = delete;

    bool atEnd();

    // The lines from here to the end of the source, counted without being read one by one
    // (the counting pass). Before the first read, a source large enough that reads at offsets
    // is counted as split says, on several threads, with the same count, the same blocks told
    // to the source and the same failure as reading it in order.
    std::uint64_t countLines(const CountSplit& split = {});

    // Before the first read, a source that reads at offsets and holds ahead.from bytes or more
    // has its next blocks read on a thread of its own (BlocksAhead), while the thread that
    // calls this reader scans the block before; each block is told to the source when taken,
    // as reading it in order tells it. False when the reader reads in order, as without it.
    bool readAhead(const ReadingAhead& ahead);
    // Ends the reading ahead, if any, and joins its thread; a later read takes the blocks
    // it read, then reads on in order on the calling thread.
    void endReadAhead() {
        if (ahead_) ahead_->stop();
    }

    // The next piece of the current line, without the terminator; endsLine is false when the
    // line goes on in the next piece. Valid until the next call on this reader.
    struct Piece {
        std::string_view text;
        bool endsLine = true;
    };
    Piece readPiece();

    // Steps over the whole lines ahead in the current block that do not hold byte (none when
    // the next line holds it or runs past the block).
    struct Skipped {
        std::uint64_t lines = 0;
        std::size_t bytes = 0;
    };
    Skipped skipLinesWithout(char byte);

    // Bytes read from the source so far, in every pass.
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

    // Makes the block hold unread bytes; false once the source is exhausted.
    bool fill();
    // The split count, if split and the source allow it here.
    std::optional<std::uint64_t> countSplitLines(const CountSplit& split);
    void refill();
    std::size_t readBlock();
    std::size_t nextTerminator();
    std::size_t nextByte(char byte, std::size_t& cached);
    void consumeTerminator(std::size_t at);
    void noteCrAtBlockEnd(std::size_t past);

    std::unique_ptr<ByteSource> source_;
    // After source_: its thread ends before the source is closed.
    std::unique_ptr<BlocksAhead> ahead_;
    std::size_t blockSize_;
    // blockSize_ bytes of data and one more, kept no LF, so the terminator count may look one
    // byte past the data.
    std::unique_ptr<char[]> block_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t bytesRead_ = 0;
    bool exhausted_ = false;
    bool skipLeadingLf_ = false;  // the previous block ended in CR
    // Where the next LF and CR lie in the block, so a run of lines ended by one of them does
    // not make each line search for the other all over again.
    std::size_t lfAt_ = kUnknown;
    std::size_t crAt_ = kUnknown;
};

}  // namespace quarnel
