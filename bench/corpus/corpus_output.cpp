/*
 * Collects text in memory and writes it to the file in large blocks, while the counters advance as
 * soon as text is accepted. Callers must end with finish(): it writes the remainder and reports
 * errors, whereas the destructor just closes the file.
 */
#include "bench/corpus/corpus_output.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quarnel::bench {
namespace {
constexpr std::size_t kFlushSize = std::size_t{8} << 20;
}

CorpusOutput::CorpusOutput(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
    // The extra 64 KiB lets the text that crosses the flush limit fit without a reallocation.
    buffer_.reserve(kFlushSize + (std::size_t{1} << 16));
}

CorpusOutput::~CorpusOutput() {
    if (file_ != nullptr) std::fclose(file_);
}

void CorpusOutput::write(std::string_view text) {
    buffer_.append(text);
    bytes_ += text.size();
    if (buffer_.size() >= kFlushSize) flush();
}

void CorpusOutput::writeLine(std::string_view text, bool crlf) {
    write(text);
    write(crlf ? "\r\n" : "\n");
    ++lines_;
    if (crlf) ++crlfLines_;
}

void CorpusOutput::flush() {
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    }
    buffer_.clear();
}

void CorpusOutput::finish() {
    flush();
    const int closed = std::fclose(file_);
    // Cleared before the check, so the destructor does not close the file again if this throws.
    file_ = nullptr;
    if (closed != 0)
        throw std::runtime_error("cannot close " + path_ + ": " + std::strerror(errno));
}

}  // namespace quarnel::bench
