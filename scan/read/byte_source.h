#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace quarnel {

// Where a line reader gets its bytes from: a file, or memory in tests and fuzzing.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes into buffer; returns how many, 0 at the end. Throws ScanFailure
    // on a read error.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Opens a path (UTF-8, taken unchanged) for reading. Throws ScanFailure with the number that
// fits the cause. Never blocks on a pipe or device: only regular files are opened.
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

// Hands out byte sources for paths; tests replace it to inject faults.
using SourceOpener = std::function<std::unique_ptr<ByteSource>(const std::string& path)>;

}  // namespace quarnel
