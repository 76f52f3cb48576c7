// Files as other programs and big disks leave them: locked by another program, and larger
// than 4 GiB, past every 32-bit size and offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "scan/read/byte_source.h"
#include "scan/read/scan_failure.h"
#include "scan/run/file_slots.h"
#include "tests/support/folder_test.h"
#include "tests/support/platform_paths.h"
#include "tests/support/whole_lines.h"
#include "tests/support/windows_api.h"

#ifdef _WIN32
#include <winioctl.h>
#endif

namespace {

namespace fs = std::filesystem;
using quarnel::FileSlots;
using quarnel::ScanFailure;
using quarnel::testing::skipLine;

using Pieces = std::vector<std::pair<std::uint64_t, std::string>>;

#ifdef _WIN32
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Another program's handle on path; sharing and locks are checked between handles, so a
// second handle in this process stands for the other program.
HANDLE openAsOtherProgram(const fs::path& path, DWORD share) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The failure number of opening path into slot 1 and reading it through, or 0.
int openAndReadFailure(const std::string& path) {
    FileSlots slots;
    try {
        slots.open(FileSlots::kScanSlot, path, nullptr);
        const auto reader = slots.reader(FileSlots::kScanSlot);
        while (!reader->atEnd()) skipLine(*reader);
    } catch (const ScanFailure& failure) {
        return static_cast<int>(failure.failure());
    }
    return 0;
}

// locked.txt while another program holds it, opened with share and, with lockEveryByte, with
// every byte locked: reading it through fails with Permission denied (70), and once the other
// program lets go it reads.
void expectPermissionDeniedWhileHeld(const fs::path& dir, DWORD share, bool lockEveryByte) {
    const fs::path file = dir / "locked.txt";
    std::ofstream(file, std::ios::binary) << "a@b.com\r\nc@d.org\r\n";
    {
        const Handle other(openAsOtherProgram(file, share));
        ASSERT_NE(other.get(), INVALID_HANDLE_VALUE);
        OVERLAPPED whole{};
        if (lockEveryByte) {
            ASSERT_TRUE(LockFileEx(other.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                                   0, MAXDWORD, MAXDWORD, &whole));
        }
        EXPECT_EQ(openAndReadFailure(utf8(file)), 70);
    }
    EXPECT_EQ(openAndReadFailure(utf8(file)), 0);
}
#endif

// Writes each piece at its offset. What lies between is a hole that takes no disk space
// (on Windows once the file is marked sparse; where holes are unknown, it is written out).
void writeSparse(const fs::path& path, const Pieces& pieces) {
#ifdef _WIN32
    const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    for (const auto& [offset, bytes] : pieces) {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        ASSERT_TRUE(SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN));
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr));
        ASSERT_EQ(written, bytes.size());
    }
#else
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& [offset, bytes] : pieces) {
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(out.good());
#endif
}

class LockedAndLargeFilesTest : public FolderTest {};

TEST_F(LockedAndLargeFilesTest, AFileAnotherProgramSharesWithNobodyIsPermissionDenied) {
#ifdef _WIN32
    // Opened to be shared with nobody, as some programs hold the files they edit.
    expectPermissionDeniedWhileHeld(dir_, 0, false);
#else
    GTEST_SKIP() << "Windows only: locks here are advisory, a locked file reads as any other";
#endif
}

TEST_F(LockedAndLargeFilesTest, AFileWhoseBytesAnotherProgramLockedIsPermissionDenied) {
#ifdef _WIN32
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
        GTEST_SKIP() << "Wine does not hold reads to locked ranges of a file";
    }
    // Shared for reading, but every byte locked: the open works, the first read fails.
    expectPermissionDeniedWhileHeld(dir_, FILE_SHARE_READ | FILE_SHARE_WRITE, true);
#else
    GTEST_SKIP() << "Windows only: locks here are advisory, a locked file reads as any other";
#endif
}

// A hole of 4 GiB between the first bytes and the last, so the file is 4 GiB larger than
// what is written. Read straight from the opener's source: sizes and offsets are the file
// API's business, and a pass over every byte in the line reader would only add time.
TEST_F(LockedAndLargeFilesTest, AFileLargerThan4GiBReadsToItsEnd) {
    constexpr std::uint64_t kLastAt = (std::uint64_t{1} << 32) + 100;
    const std::string first = "first@a.com\n";
    const std::string last = "\nlast@b.org\r\n";
    const fs::path file = dir_ / "large.txt";
    ASSERT_NO_FATAL_FAILURE(writeSparse(file, {{0, first}, {kLastAt, last}}));

    const auto source = quarnel::openFileSource(utf8(file));
    std::vector<char> block(std::size_t{1} << 20);
    std::uint64_t total = 0;
    std::string head;
    std::string tail;
    while (const std::size_t got = source->read(block.data(), block.size())) {
        if (total == 0) head.assign(block.data(), std::min(got, first.size()));
        if (got >= last.size()) tail.clear();
        tail.append(block.data() + got - std::min(got, last.size()), std::min(got, last.size()));
        tail.erase(0, tail.size() - std::min(tail.size(), last.size()));
        total += got;
    }
    EXPECT_EQ(total, kLastAt + last.size());
    EXPECT_EQ(head, first);
    EXPECT_EQ(tail, last);
}

}  // namespace
