#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "byte_source.h"

namespace quarnel {

// Splits a byte source into lines at LF, CR LF or a lone CR, reading large blocks and holding
// no more than the current line plus its block. A last line without a terminator is still a
// line; an empty source has no line.
class LineReader {
public:
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

    explicit LineReader(std::unique_ptr<ByteSource> source,
                        std::size_t blockSize = kDefaultBlockSize);

    bool atEnd();
    // The next line without its terminator; valid until the next call on this reader.
    std::string_view readLine();
    // Skips the next line without assembling it (the counting pass).
    void skipLine();
    // Skips the whole lines ahead in the current block that do not hold byte (none when the
    // next line holds it or runs past the block).
    struct Skipped {
        std::uint64_t lines = 0;
        std::size_t bytes = 0;
    };
    Skipped skipLinesWithout(char byte);

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

    // Makes the block hold unread bytes; false once the source is exhausted.
    bool fill();
    void refill();
    std::size_t nextTerminator();
    std::size_t nextByte(char byte, std::size_t& cached);
    void consumeTerminator(std::size_t at);
    std::size_t countTerminators() const;
    std::size_t countTerminators(std::size_t from, std::size_t to) const;
    std::size_t pastLastTerminator();
    void settleSkips();

    std::unique_ptr<ByteSource> source_;
    std::size_t blockSize_;
    std::unique_ptr<char[]> block_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool exhausted_ = false;
    bool skipLeadingLf_ = false;  // the previous block ended in CR
    // Where the next LF and CR lie in the block, so a run of lines ended by one of them does
    // not make each line search for the other all over again.
    std::size_t lfAt_ = kUnknown;
    std::size_t crAt_ = kUnknown;
    std::string spanning_;  // a line that crosses blocks, assembled
    // skipLine counts a whole block at once and hands the lines out one by one; readLine
    // rewinds to skipsFrom_ and steps over the lines handed out.
    std::uint64_t skipsLeft_ = 0;
    std::uint64_t skipsHanded_ = 0;
    std::size_t skipsFrom_ = 0;
};

}  // namespace quarnel
