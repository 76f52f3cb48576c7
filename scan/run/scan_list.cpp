#include "scan/run/scan_list.h"

#include "scan/read/scan_failure.h"
#include "scan/spaces.h"

namespace quarnel {

const std::string& ScanList::entry(std::size_t i) const {
    if (i == 0 || i > entries_.size()) throw ScanFailure(Failure::SubscriptOutOfRange);
    return entries_[i - 1];
}

void addFileNamesToArray(std::string_view fileList, ScanList& fileNames) {
    fileNames.clear();
    if (fileList.find(',') == std::string_view::npos) {
        fileNames.push(trimSpaces(fileList));
        return;
    }
    // n commas make n + 1 entries, each exactly as written.
    std::size_t begin = 0;
    for (std::size_t comma; (comma = fileList.find(',', begin)) != std::string_view::npos;
         begin = comma + 1) {
        fileNames.push(fileList.substr(begin, comma - begin));
    }
    fileNames.push(fileList.substr(begin));
}

}  // namespace quarnel
