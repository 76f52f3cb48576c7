#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scan/run/scan_list.h"

namespace quarnel::testing {

// Every entry of a scan list in order, for a test to compare whole.
inline std::vector<std::string> entriesOf(const ScanList& fileNames) {
    std::vector<std::string> entries;
    for (std::size_t i = 1; i <= fileNames.size(); ++i) entries.push_back(fileNames.entry(i));
    return entries;
}

}  // namespace quarnel::testing
