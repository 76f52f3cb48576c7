#include "scan/index/growing_text.h"

#include <algorithm>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace quarnel {
namespace {

// Address space only: 64 GiB of results text is far beyond any file a person scans.
constexpr std::size_t kReserve = sizeof(void*) >= 8 ? std::size_t{64} << 30 : 0;
constexpr std::size_t kCommitStep = std::size_t{4} << 20;

char* reserve(std::size_t bytes) {
    if (bytes == 0) return nullptr;
#ifdef _WIN32
    return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
#else
    void* range =
        mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return range == MAP_FAILED ? nullptr : static_cast<char*>(range);
#endif
}

}  // namespace

GrowingText::GrowingText() : base_(reserve(kReserve)), reserved_(base_ != nullptr ? kReserve : 0) {}

GrowingText::~GrowingText() {
    if (base_ == nullptr) return;
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, reserved_);
#endif
}

void GrowingText::commit(std::size_t bytes) {
    if (bytes <= committed_) return;
    if (bytes > reserved_) throw std::bad_alloc();
    const std::size_t target =
        std::min(reserved_, (bytes + kCommitStep - 1) / kCommitStep * kCommitStep);
#ifdef _WIN32
    if (VirtualAlloc(base_ + committed_, target - committed_, MEM_COMMIT, PAGE_READWRITE) ==
        nullptr) {
        throw std::bad_alloc();
    }
#else
    if (mprotect(base_ + committed_, target - committed_, PROT_READ | PROT_WRITE) != 0) {
        throw std::bad_alloc();
    }
#endif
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
    // The first step stays committed: a text emptied and filled again, as every run's results
    // are, then makes no system call, and what stays is at most one step.
    if (base_ == nullptr || committed_ <= kCommitStep) return;
    char* const rest = base_ + kCommitStep;
    const std::size_t restBytes = committed_ - kCommitStep;
#ifdef _WIN32
    VirtualFree(rest, restBytes, MEM_DECOMMIT);
#else
    mprotect(rest, restBytes, PROT_NONE);
    madvise(rest, restBytes, MADV_DONTNEED);
#endif
    committed_ = kCommitStep;
}

}  // namespace quarnel
