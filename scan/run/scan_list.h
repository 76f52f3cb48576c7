#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// The ordered file paths of a run, numbered 1 to n.
class ScanList {
public:
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Entry i, 1-based; throws ScanFailure 9 when i is not an entry.
    const std::string& entry(std::size_t i) const;

    void clear() { entries_.clear(); }
    void push(std::string_view path) { entries_.emplace_back(path); }

private:
    std::vector<std::string> entries_;
};

// Replaces fileNames with the paths cut from fileList (the source field's text).
void addFileNamesToArray(std::string_view fileList, ScanList& fileNames);

}  // namespace quarnel
