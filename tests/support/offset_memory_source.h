#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "scan/read/byte_source.h"
#include "scan/read/scan_failure.h"

namespace quarnel::testing {

// What an OffsetMemorySource lets a test see and change, shared so it outlives the source.
struct OffsetMemoryFile {
    std::string bytes;
    // A read that reaches one of these bytes fails as a faulty device would.
    std::set<std::uint64_t> failAt;
    // What size() tells, when not the bytes' size: a file that grew or shrank since.
    std::optional<std::uint64_t> toldSize;
    // Resizes bytes once this many reads (in order or at offsets) have read, as a file cut
    // short or grown while read: the reads come in the file's order either way.
    std::optional<std::size_t> changeAfterReads;
    std::size_t changedSize = 0;
    // Blocks told to the source (ByteSource::blockReadElsewhere), however they were read; and
    // reads made after the source was closed, which must be none.
    std::uint64_t blocks = 0;
    std::atomic<int> readsAfterClose{0};
    std::atomic<bool> closed{false};
};

// Bytes from memory, read in order or at offsets, from several threads at once.
class OffsetMemorySource final : public ByteSource, public PositionalSource {
public:
    explicit OffsetMemorySource(std::shared_ptr<OffsetMemoryFile> file) : file_(std::move(file)) {}
    ~OffsetMemorySource() override { file_->closed = true; }
    OffsetMemorySource(const OffsetMemorySource&) = delete;
    OffsetMemorySource& operator=(const OffsetMemorySource&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t got = readAt(at_, buffer, size);
        at_ += got;
        if (got > 0) blockReadElsewhere();
        return got;
    }
    PositionalSource* positional() override { return this; }
    void blockReadElsewhere() override { ++file_->blocks; }

    std::uint64_t size() override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return file_->toldSize.value_or(file_->bytes.size());
    }
    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        if (file_->closed) ++file_->readsAfterClose;
        const std::lock_guard<std::mutex> lock(mutex_);
        OffsetMemoryFile& file = *file_;
        const std::size_t got =
            offset >= file.bytes.size()
                ? 0
                : std::min<std::size_t>(size, file.bytes.size() - static_cast<std::size_t>(offset));
        const auto fault = file.failAt.lower_bound(offset);
        if (got > 0 && fault != file.failAt.end() && *fault < offset + got) {
            throw ScanFailure(Failure::DeviceIoError);
        }
        if (got > 0) std::copy_n(file.bytes.data() + offset, got, buffer);
        if (file.changeAfterReads && ++reads_ == *file.changeAfterReads) {
            file.bytes.resize(file.changedSize, 'g');
        }
        return got;
    }

private:
    std::shared_ptr<OffsetMemoryFile> file_;
    std::mutex mutex_;  // the file's bytes, as reads at offsets may change them
    std::size_t reads_ = 0;
    std::uint64_t at_ = 0;
};

// A file of bytes, as the sources above read it.
inline std::shared_ptr<OffsetMemoryFile> offsetMemoryFile(std::string bytes,
                                                          std::set<std::uint64_t> failAt = {},
                                                          std::optional<std::uint64_t> told = {}) {
    auto file = std::make_shared<OffsetMemoryFile>();
    file->bytes = std::move(bytes);
    file->failAt = std::move(failAt);
    file->toldSize = told;
    return file;
}

}  // namespace quarnel::testing
