#include "scan/run/scan_list.h"

#include "scan/read/scan_failure.h"

namespace quarnel {
namespace {

// Only the space (code 32) is trimmed; tabs and other white space belong to the path.
std::string_view trimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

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
