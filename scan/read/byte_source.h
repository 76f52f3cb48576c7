#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quarnel {

// A source that can also be read at any offset, from several threads at once: a file, for the
// counting pass shared out among threads.
class PositionalSource {
public:
    // The bytes the source holds now; 0 when the system cannot tell, which leaves every byte
    // to the reads past it.
    virtual std::uint64_t size() = 0;
    // Reads up to size bytes from offset into buffer; returns how many, 0 at or past the end.
    // Throws ScanFailure on a read error, as ByteSource::read does.
    virtual std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;

protected:
    ~PositionalSource() = default;
};

// Where a line reader gets its bytes from: a file, or memory in tests and fuzzing.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes into buffer; returns how many, 0 at the end. Throws ScanFailure
    // on a read error.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // The same bytes read at offsets, or null when the source reads only in order (memory,
    // or a source a test wraps to inject faults). Asked before any read; its reads leave the
    // place of read() alone.
    virtual PositionalSource* positional() { return nullptr; }
    // Told on the thread that reads this source of each block other threads read through
    // positional(), so whoever watches its blocks sees those too, on that thread.
    virtual void blockReadElsewhere() {}
};

// Opens a path (UTF-8, taken unchanged) for reading. Throws ScanFailure with the number that
// fits the cause. Never blocks on a pipe or device: only regular files are opened.
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

// Hands out byte sources for paths; tests replace it to inject faults.
using SourceOpener = std::function<std::unique_ptr<ByteSource>(const std::string& path)>;

}  // namespace quarnel
