/*
 * Turns a failure into the text that ScanFailure hands to std::runtime_error, by a linear search
 * through a constant table.
 */
#include "scan/read/scan_failure.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quarnel {
namespace {

struct Described {
    Failure failure;
    std::string_view description;
};

// A Failure added to the enum without a row here still compiles and is described as "Unexpected
// error".
constexpr std::array kDescriptions{
    Described{Failure::OutOfMemory, "Out of memory"},
    Described{Failure::SubscriptOutOfRange, "Subscript out of range"},
    Described{Failure::InternalError, "Internal error"},
    Described{Failure::BadFileName, "Bad file name or number"},
    Described{Failure::FileNotFound, "File not found"},
    Described{Failure::FileAlreadyOpen, "File already open"},
    Described{Failure::DeviceIoError, "Device I/O error"},
    Described{Failure::PermissionDenied, "Permission denied"},
    Described{Failure::PathFileAccessError, "Path/File access error"},
    Described{Failure::PathNotFound, "Path not found"},
};

}  // namespace

std::string failureDescription(Failure failure) {
    const auto found = std::ranges::find(kDescriptions, failure, &Described::failure);
    // The end() check must come before found is read, since a cast can make a Failure that no row
    // lists.
    return std::string(found == kDescriptions.end() ? "Unexpected error" : found->description);
}

}  // namespace quarnel
