/*
 * Turns a failure number into the text that a ScanFailure built from the number alone carries as
 * its description.
 */
#include "scan/scan_failure.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quarnel {
namespace {

struct Described {
    int number;
    // Views a string literal, which lives as long as the program.
    std::string_view description;
};

// Searched linearly, so order is free; a number without a row gets the fallback text.
constexpr std::array kDescriptions{
    Described{failure::kOutOfMemory, "Out of memory"},
    Described{failure::kSubscriptOutOfRange, "Subscript out of range"},
    Described{failure::kInternalError, "Internal error"},
    Described{failure::kBadFileName, "Bad file name or number"},
    Described{failure::kFileNotFound, "File not found"},
    Described{failure::kFileAlreadyOpen, "File already open"},
    Described{failure::kDeviceIoError, "Device I/O error"},
    Described{failure::kPermissionDenied, "Permission denied"},
    Described{failure::kPathFileAccessError, "Path/File access error"},
    Described{failure::kPathNotFound, "Path not found"},
};

}  // namespace

std::string failureDescription(int number) {
    // Compares the number member only: 53 gives "File not found", while 54 matches no row and
    // gives "Unexpected error".
    const auto found = std::ranges::find(kDescriptions, number, &Described::number);
    return std::string(found == kDescriptions.end() ? "Unexpected error" : found->description);
}

}  // namespace quarnel
