// Opening files by the standard library, everywhere but Windows (byte_source_windows.cpp).
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ios>
#include <system_error>

#include "scan/read/byte_source.h"
#include "scan/read/scan_failure.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::ifstream stream) : stream_(std::move(stream)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        try {
            stream_.read(buffer, static_cast<std::streamsize>(size));
        } catch (const std::ios_base::failure&) {
            throw ScanFailure(Failure::DeviceIoError);
        }
        if (stream_.bad()) throw ScanFailure(Failure::DeviceIoError);
        return static_cast<std::size_t>(stream_.gcount());
    }

private:
    std::ifstream stream_;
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
    errno = 0;
    std::ifstream stream(name, std::ios::binary);
    if (!stream.is_open()) throw ScanFailure(openFailure(errno));
    return std::make_unique<FileSource>(std::move(stream));
}

}  // namespace quarnel
