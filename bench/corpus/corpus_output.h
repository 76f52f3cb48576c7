#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quarnel::bench {

// Buffered writing of a corpus file, counting what a report needs.
class CorpusOutput {
public:
    explicit CorpusOutput(const std::string& path);
    ~CorpusOutput();
    CorpusOutput(const CorpusOutput&) = delete;
    CorpusOutput& operator=(const CorpusOutput&) = delete;

    void write(std::string_view text);
    void writeLine(std::string_view text, bool crlf = false);

    // Flushes and closes; throws std::runtime_error if anything failed to reach the file.
    void finish();

    std::uint64_t bytes() const { return bytes_; }
    std::uint64_t lines() const { return lines_; }
    std::uint64_t crlfLines() const { return crlfLines_; }

private:
    void flush();

    std::string path_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::uint64_t bytes_ = 0;
    std::uint64_t lines_ = 0;
    std::uint64_t crlfLines_ = 0;
};

}  // namespace quarnel::bench
