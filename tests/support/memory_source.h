#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "scan/read/byte_source.h"

namespace quarnel::testing {

// Bytes from memory, at most maxRead of them per read: a source may hand out fewer bytes than
// asked before its end. Once all are out, every further read first runs atEnd, which may throw
// to fail the read as a faulty device or a lack of memory would, and then reports the end.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string bytes, std::size_t maxRead = SIZE_MAX,
                          std::function<void()> atEnd = {});

    std::size_t read(char* buffer, std::size_t size) override;

private:
    std::string bytes_;
    std::size_t maxRead_;
    std::function<void()> atEnd_;
    std::size_t at_ = 0;
};

}  // namespace quarnel::testing
