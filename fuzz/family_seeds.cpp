// Writes seeds for fuzz_scan_line from the crafted input shapes of the families benchmark:
// one input per shape, its lines (those that fill the results text first, then the measured
// ones) joined by '\n' up to 256 bytes, after a setup byte of 0 (separator ",", no stops).
// tools/fuzz --long adds them to the campaign of that target, and the merge keeps those that
// reach code the kept corpus does not.
//
// Usage: family_seeds FOLDER

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/families/line_families.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: family_seeds FOLDER\n");
        return 2;
    }
    constexpr std::size_t kSeedBytes = 256;  // the longest input tools/fuzz gives the target
    for (const quarnel::bench::FamilyEntry& entry : quarnel::bench::lineFamilies()) {
        const auto family = entry.make({200, 1});
        std::string seed(1, '\0');
        std::string line;
        while (seed.size() < kSeedBytes / 2 && family->nextUntimedLine(line)) seed += line + '\n';
        while (seed.size() < kSeedBytes) {
            family->nextLine(line);
            seed += line + '\n';
        }
        seed.resize(kSeedBytes);
        const std::string path = std::string(argv[1]) + "/family-" + std::string(entry.name);
        std::ofstream out(path, std::ios::binary);
        out << seed;
        if (!out) {
            std::fprintf(stderr, "family_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
