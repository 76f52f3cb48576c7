// Opening files everywhere but Windows (byte_source_windows.cpp): the standard library judges
// the name and the kind of file, the system's descriptor reads it, in order and at offsets
// (pread, which threads may call at once on one descriptor).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "scan/read/byte_source.h"
#include "scan/read/scan_failure.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

class FileSource final : public ByteSource, public PositionalSource {
public:
    explicit FileSource(int descriptor) : descriptor_(descriptor) {}
    ~FileSource() override { ::close(descriptor_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(descriptor_, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw ScanFailure(Failure::DeviceIoError);
        }
    }

    PositionalSource* positional() override { return this; }

    std::uint64_t size() override {
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0 || status.st_size < 0) return 0;
        return static_cast<std::uint64_t>(status.st_size);
    }

    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::pread(descriptor_, buffer, size, static_cast<off_t>(offset));
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw ScanFailure(Failure::DeviceIoError);
        }
    }

private:
    int descriptor_;
};

fs::path toPath(const std::string& path) {
    // A NUL would silently cut the name short at the system call.
    if (path.empty() || path.find('\0') != std::string::npos) {
        throw ScanFailure(Failure::BadFileName);
    }
    try {
        return fs::path(std::u8string(path.begin(), path.end()));
    } catch (const std::exception&) {  // bytes the platform cannot take as a name
        throw ScanFailure(Failure::BadFileName);
    }
}

// A missing file in an existing folder is "file not found"; a missing folder on the way is
// "path not found".
Failure missingFailure(const fs::path& path) {
    const fs::path folder = path.parent_path();
    if (folder.empty()) return Failure::FileNotFound;
    std::error_code ec;
    return fs::is_directory(folder, ec) ? Failure::FileNotFound : Failure::PathNotFound;
}

Failure statusFailure(const fs::path& path, const std::error_code& ec) {
    if (ec == std::errc::no_such_file_or_directory) return missingFailure(path);
    if (ec == std::errc::not_a_directory) return Failure::PathNotFound;
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) {
        return Failure::PermissionDenied;
    }
    if (ec == std::errc::filename_too_long || ec == std::errc::invalid_argument) {
        return Failure::BadFileName;
    }
    return Failure::PathFileAccessError;
}

Failure openFailure(int error) {
    if (error == EACCES || error == EPERM) return Failure::PermissionDenied;
    if (error == ENOENT) return Failure::FileNotFound;
    return Failure::PathFileAccessError;
}

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
    const fs::path name = toPath(path);
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    if (ec) throw ScanFailure(statusFailure(name, ec));
    // Folders, pipes, sockets and devices are refused before opening: a pipe without a
    // writer would block the open.
    if (status.type() != fs::file_type::regular) {
        throw ScanFailure(Failure::PathFileAccessError);
    }
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw ScanFailure(openFailure(errno));
    try {
        return std::make_unique<FileSource>(descriptor);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

}  // namespace quarnel
