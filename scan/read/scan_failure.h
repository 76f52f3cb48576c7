#pragma once

#include <stdexcept>
#include <string>

namespace quarnel {

// The failure numbers of a run, the classic ones users of such tools know. A failure's box
// shows its description followed by the number.
enum class Failure : int {
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    InternalError = 51,
    BadFileName = 52,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// The description text that goes with a failure.
std::string failureDescription(Failure failure);

// A failure of a run: its number and its description.
class ScanFailure : public std::runtime_error {
public:
    explicit ScanFailure(Failure failure) : ScanFailure(failure, failureDescription(failure)) {}
    ScanFailure(Failure failure, const std::string& description)
        : std::runtime_error(description), failure_(failure) {}

    Failure failure() const { return failure_; }
    std::string description() const { return what(); }

private:
    Failure failure_;
};

}  // namespace quarnel
