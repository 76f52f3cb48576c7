#include "scan/scan_failure.h"

namespace quarnel {

std::string failureDescription(int number) {
    switch (number) {
        case failure::kOutOfMemory:
            return "Out of memory";
        case failure::kSubscriptOutOfRange:
            return "Subscript out of range";
        case failure::kInternalError:
            return "Internal error";
        case failure::kBadFileName:
            return "Bad file name or number";
        case failure::kFileNotFound:
            return "File not found";
        case failure::kFileAlreadyOpen:
            return "File already open";
        case failure::kDeviceIoError:
            return "Device I/O error";
        case failure::kPermissionDenied:
            return "Permission denied";
        case failure::kPathFileAccessError:
            return "Path/File access error";
        case failure::kPathNotFound:
            return "Path not found";
        default:
            return "Unexpected error";
    }
}

}  // namespace quarnel
