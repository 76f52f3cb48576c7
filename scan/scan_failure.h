#pragma once

#include <stdexcept>
#include <string>

namespace quarnel {

// The failure numbers of a run, the classic ones users of such tools know.
namespace failure {
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kInternalError = 51;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace failure

// The description text that goes with a failure number.
std::string failureDescription(int number);

// A failure of a run: a whole number and its description.
class ScanFailure : public std::runtime_error {
public:
    explicit ScanFailure(int number) : ScanFailure(number, failureDescription(number)) {}
    ScanFailure(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}

    int number() const { return number_; }
    std::string description() const { return what(); }

private:
    int number_;
};

}  // namespace quarnel
