#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::bench {

// Makes the lines of one crafted input shape, one line per call, without line ends.
class LineFamily {
public:
    virtual ~LineFamily() = default;

    // Lines scanned before the clock starts, to fill the results text a family searches
    // in; false once there are no more.
    virtual bool nextUntimedLine(std::string& line) {
        (void)line;
        return false;
    }

    virtual void nextLine(std::string& line) = 0;
};

struct FamilyParams {
    std::size_t candidates = 0;  // the size being measured
    std::uint64_t seed = 1;
};

struct FamilyEntry {
    std::string_view name;
    std::string_view attacks;  // what the shape does to a substring index, in one line
    std::unique_ptr<LineFamily> (*make)(const FamilyParams& params);
};

// Every family, in the order of the table.
const std::vector<FamilyEntry>& lineFamilies();

// The number of candidates the scan sees in a line: maximal runs of address characters
// holding an "@".
std::size_t candidatesIn(std::string_view line);

}  // namespace quarnel::bench
