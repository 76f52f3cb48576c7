#include "scan/run/file_slots.h"

#include "scan/read/scan_failure.h"

namespace quarnel {
namespace {

class BlockNotifyingSource final : public ByteSource {
public:
    BlockNotifyingSource(std::unique_ptr<ByteSource> inner, std::function<void()> afterEachBlock)
        : inner_(std::move(inner)), afterEachBlock_(std::move(afterEachBlock)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t got = inner_->read(buffer, size);
        if (got > 0) afterEachBlock_();
        return got;
    }
    PositionalSource* positional() override { return inner_->positional(); }
    void blockReadElsewhere() override {
        inner_->blockReadElsewhere();
        afterEachBlock_();
    }

private:
    std::unique_ptr<ByteSource> inner_;
    std::function<void()> afterEachBlock_;
};

}  // namespace

FileSlots::FileSlots(SourceOpener opener) : opener_(std::move(opener)) {}

void FileSlots::open(int slot, const std::string& path, std::function<void()> afterEachBlock) {
    std::shared_ptr<LineReader>& reader = slots_[indexOf(slot)];
    if (reader) throw ScanFailure(Failure::FileAlreadyOpen);
    // The slot is assigned last, so an opener that throws leaves it empty.
    std::unique_ptr<ByteSource> source = opener_(path);
    if (afterEachBlock) {
        source =
            std::make_unique<BlockNotifyingSource>(std::move(source), std::move(afterEachBlock));
    }
    reader = std::make_shared<LineReader>(std::move(source));
}

std::shared_ptr<LineReader> FileSlots::reader(int slot) const {
    const std::shared_ptr<LineReader>& reader = slots_[indexOf(slot)];
    if (!reader) throw ScanFailure(Failure::BadFileName);
    return reader;
}

void FileSlots::close(int slot) {
    slots_[indexOf(slot)].reset();
}

bool FileSlots::holds(int slot, const LineReader* reader) const {
    return slots_[indexOf(slot)].get() == reader;
}

std::size_t FileSlots::indexOf(int slot) {
    if (slot < kScanSlot || slot > kCountSlot) throw ScanFailure(Failure::BadFileName);
    return static_cast<std::size_t>(slot - kScanSlot);
}

}  // namespace quarnel
