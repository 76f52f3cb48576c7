// Opening files on Windows through its wide-character API, with the failure numbers the
// engine gives everywhere. Windows has rules of its own that the standard library's way
// passes on: device names such as NUL and CON name the device in every folder, a trailing
// dot or blank is dropped from a name so that another file opens, and a file held open
// keeps other programs from moving it aside unless it is shared for that.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "scan/read/byte_source.h"
#include "scan/read/scan_failure.h"

namespace quarnel {
namespace {

// The longest path the wide-character file API takes, and the longest name of one file or
// folder that Windows file systems take, in UTF-16 units.
constexpr std::size_t kLongestName = 32767;
constexpr std::size_t kLongestPart = 255;

// A handle closed with its owner; INVALID_HANDLE_VALUE and null (what CreateEventW gives on
// failure) hold none.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~OwnedHandle() {
        if (valid()) CloseHandle(handle_);
    }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

private:
    HANDLE handle_;
};

Failure readFailure(DWORD error) {
    // Another program locked the part of the file that is being read.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED) {
        return Failure::PermissionDenied;
    }
    if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY) {
        return Failure::OutOfMemory;
    }
    return Failure::DeviceIoError;
}

// Whether two handles are open on one file: the same volume and file index.
bool sameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    if (!GetFileInformationByHandle(a, &first) || !GetFileInformationByHandle(b, &second)) {
        return false;
    }
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// ReadFile counts in 32 bits; a shorter read is still a read.
DWORD wantedOf(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
}

class WindowsFileSource final : public ByteSource, public PositionalSource {
public:
    explicit WindowsFileSource(OwnedHandle handle) : handle_(std::move(handle)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        if (!ReadFile(handle_.get(), buffer, wantedOf(size), &got, nullptr)) {
            throw ScanFailure(readFailure(GetLastError()));
        }
        return got;
    }

    // Reads at offsets go through a second handle to the same open file, made for overlapped
    // reads: the system serialises the reads of a handle opened for reading in order, and
    // would move its place. Where the second handle is another file (Wine reopens by name, and
    // the file may have been replaced since it was opened), or none, the source reads in order
    // only.
    PositionalSource* positional() override {
        if (!atOffsets_.valid()) {
            OwnedHandle reopened(ReOpenFile(handle_.get(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            FILE_FLAG_OVERLAPPED));
            if (reopened.valid() && sameFile(handle_.get(), reopened.get())) {
                atOffsets_ = std::move(reopened);
            }
        }
        return atOffsets_.valid() ? this : nullptr;
    }

    std::uint64_t size() override {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle_.get(), &size) || size.QuadPart < 0) return 0;
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        // An event of the read's own: several threads read through the handle at once.
        OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!done.valid()) throw ScanFailure(readFailure(GetLastError()));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        at.hEvent = done.get();
        DWORD got = 0;
        if (ReadFile(atOffsets_.get(), buffer, wantedOf(size), &got, &at)) return got;
        DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING) {
            if (GetOverlappedResult(atOffsets_.get(), &at, &got, TRUE)) return got;
            error = GetLastError();
        }
        if (error == ERROR_HANDLE_EOF) return 0;
        throw ScanFailure(readFailure(error));
    }

private:
    OwnedHandle handle_;
    OwnedHandle atOffsets_{INVALID_HANDLE_VALUE};
};

// UTF-8 to the UTF-16 that Windows names are made of; bytes that are no UTF-8 name no file.
std::wstring toWide(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos || path.size() > INT_MAX) {
        throw ScanFailure(Failure::BadFileName);
    }
    const int size = static_cast<int>(path.size());
    const int wideSize =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (wideSize <= 0 || static_cast<std::size_t>(wideSize) > kLongestName) {
        throw ScanFailure(Failure::BadFileName);
    }
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), wideSize);
    return wide;
}

bool startsWith(std::wstring_view text, std::wstring_view start) {
    return text.substr(0, start.size()) == start;
}

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool isDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// What follows the \\?\ or \\.\ prefix and the drive ("C:") of a path, if it has them.
std::wstring_view afterPrefixAndDrive(std::wstring_view path) {
    if (startsWith(path, L"\\\\?\\") || startsWith(path, L"\\\\.\\")) path.remove_prefix(4);
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':') path.remove_prefix(2);
    return path;
}

// Names no file on Windows can carry that Windows does not refuse the same way everywhere by
// itself: it drops a trailing dot or blank and opens the file named without it ("a.txt."
// opens "a.txt"), it reads a colon after the drive as the start of a stream's name, and some
// file systems answer a name longer than they take with "not found".
bool hasNameWindowsRefuses(std::wstring_view path) {
    const std::wstring_view rest = afterPrefixAndDrive(path);
    if (rest.find(L':') != std::wstring_view::npos) return true;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const auto end = std::find_if(rest.begin() + start, rest.end(), isSeparator) - rest.begin();
        const std::wstring_view name = rest.substr(start, end - start);
        if (name.size() > kLongestPart) return true;
        if (!name.empty() && name != L"." && name != L".." &&
            (name.back() == L'.' || name.back() == L' ')) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The full, absolute form of path, with "." and ".." resolved and device names (NUL, CON,
// COM1 ... in any folder) turned into their \\.\ form.
std::wstring fullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD needed =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (needed == 0) throw ScanFailure(Failure::BadFileName);
        if (needed < full.size()) {
            full.resize(needed);
            return full;
        }
        full.resize(needed);
    }
}

// Devices and pipes live under \\.\ and, written as such, under \\?\ too, where files are
// reached by drive, network share or volume.
bool isDevicePath(std::wstring_view full) {
    if (startsWith(full, L"\\\\.\\")) return true;
    if (!startsWith(full, L"\\\\?\\")) return false;
    const std::wstring_view rest = full.substr(4);
    const bool drive = rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\';
    return !drive && !startsWith(rest, L"UNC\\") && !startsWith(rest, L"Volume{");
}

// The \\?\ form takes the full path as it is, past the 260 characters of the plain form.
std::wstring withoutLengthLimit(const std::wstring& full) {
    if (startsWith(full, L"\\\\?\\")) return full;
    if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

struct OpenFailure {
    DWORD error;
    Failure failure;
};

constexpr std::array kOpenFailures{
    OpenFailure{ERROR_FILE_NOT_FOUND, Failure::FileNotFound},
    OpenFailure{ERROR_PATH_NOT_FOUND, Failure::PathNotFound},
    OpenFailure{ERROR_INVALID_DRIVE, Failure::PathNotFound},
    OpenFailure{ERROR_BAD_NETPATH, Failure::PathNotFound},
    OpenFailure{ERROR_BAD_NET_NAME, Failure::PathNotFound},
    // Denied, or held by another program that shares it with nobody.
    OpenFailure{ERROR_ACCESS_DENIED, Failure::PermissionDenied},
    OpenFailure{ERROR_SHARING_VIOLATION, Failure::PermissionDenied},
    OpenFailure{ERROR_LOCK_VIOLATION, Failure::PermissionDenied},
    OpenFailure{ERROR_INVALID_NAME, Failure::BadFileName},
    OpenFailure{ERROR_BAD_PATHNAME, Failure::BadFileName},
    OpenFailure{ERROR_FILENAME_EXCED_RANGE, Failure::BadFileName},
    OpenFailure{ERROR_DIRECTORY, Failure::BadFileName},
    OpenFailure{ERROR_NOT_ENOUGH_MEMORY, Failure::OutOfMemory},
    OpenFailure{ERROR_OUTOFMEMORY, Failure::OutOfMemory},
};

Failure openFailure(DWORD error) {
    const auto found = std::ranges::find(kOpenFailures, error, &OpenFailure::error);
    return found == kOpenFailures.end() ? Failure::PathFileAccessError : found->failure;
}

// Only files on a disk are read; a folder (opened here so it can be told apart from a denied
// file), a pipe or a device is refused.
bool isRegularFile(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
    const std::wstring wide = toWide(path);
    if (hasNameWindowsRefuses(wide)) throw ScanFailure(Failure::BadFileName);
    const std::wstring full = fullPath(wide);
    // Refused before opening: opening some devices has effects of their own, and reading a
    // pipe or the console would wait for a writer.
    if (isDevicePath(full)) throw ScanFailure(Failure::PathFileAccessError);
    // Shared for writing and deleting too, so an editor can save the file while it is read.
    OwnedHandle handle(
        CreateFileW(withoutLengthLimit(full).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle.valid()) throw ScanFailure(openFailure(GetLastError()));
    if (!isRegularFile(handle.get())) throw ScanFailure(Failure::PathFileAccessError);
    return std::make_unique<WindowsFileSource>(std::move(handle));
}

}  // namespace quarnel
