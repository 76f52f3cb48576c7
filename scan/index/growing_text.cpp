#include "scan/index/growing_text.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "scan/index/address_space.h"

namespace quarnel {
namespace {

// Address space only: 64 GiB of results text is far beyond any file a person scans.
constexpr std::size_t kReserve = sizeof(void*) >= 8 ? std::size_t{64} << 30 : 0;
constexpr std::size_t kCommitStep = std::size_t{4} << 20;

// A reservation that its last keeper gives back, or null where none can be had.
std::shared_ptr<char> reserveRange() {
    char* base = kReserve != 0 ? address_space::reserve(kReserve) : nullptr;
    if (base == nullptr) return nullptr;
    return {base, [](char* range) { address_space::release(range, kReserve); }};
}

}  // namespace

GrowingText::GrowingText() {
    takeNewRange();
}

GrowingText::~GrowingText() = default;

void GrowingText::takeNewRange() {
    range_ = reserveRange();
    base_ = range_.get();
    reserved_ = base_ != nullptr ? kReserve : 0;
    committed_ = 0;
}

void GrowingText::commit(std::size_t bytes) {
    if (bytes <= committed_) return;
    if (bytes > reserved_) throw std::bad_alloc();
    const std::size_t target =
        std::min(reserved_, (bytes + kCommitStep - 1) / kCommitStep * kCommitStep);
    if (!address_space::commit(base_ + committed_, target - committed_)) throw std::bad_alloc();
    committed_ = target;
}

void GrowingText::append(std::string_view bytes) {
    if (base_ == nullptr) {
        fallback_.append(bytes);
        size_ = fallback_.size();
        return;
    }
    commit(size_ + bytes.size());
    std::memcpy(base_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

void GrowingText::clear() {
    size_ = 0;
    fallback_.clear();
    fallback_.shrink_to_fit();
    if (range_.use_count() > 1) {
        // Where no new range can be had, the text goes on in the std::string.
        takeNewRange();
        return;
    }
    // The first step stays committed: a text emptied and filled again, as every run's results
    // are, then makes no system call, and what stays is at most one step.
    if (base_ == nullptr || committed_ <= kCommitStep) return;
    address_space::decommit(base_ + kCommitStep, committed_ - kCommitStep);
    committed_ = kCommitStep;
}

}  // namespace quarnel
