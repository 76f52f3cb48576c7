#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

private:
    // ... implementation details
};

}  // namespace quarnel
