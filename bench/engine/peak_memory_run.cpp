// A scan run's peak memory (maximum resident set) against the size of its file, for files that
// bench/run.sh --memory has this program write:
//   short  short lines, the same 40 addresses in every 4 KiB, repeated to the size
//   line   one long line of filler text with one address every KiB or so, read and scanned a
//          block at a time
// In neither case may the peak grow with the file or the line.
//
// usage: peak_memory_run FILE
//          the engine's whole run (counting pass and scan) over FILE, with a surface that only
//          keeps the results; prints the peak, the peak before the run, the size of the results
//          text and the end summary
//        peak_memory_run --write short|line MIB FILE
//          writes FILE of at least MIB mebibytes
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "scan/run/scanner.h"
#include "tests/support/quiet_surface.h"

namespace {

long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

// Sixty lines of 60 to 80 bytes, one address each, forty addresses in all.
std::string shortLinesBlock() {
    std::string block;
    for (int i = 0; i < 60; ++i) {
        block += "line " + std::to_string(i) + ": write to user" + std::to_string(i % 40) +
                 "@example.com or see the page, nothing else here\n";
    }
    return block;
}

std::string longLineChunk() {
    std::string chunk;
    for (int i = 0; i < 40; ++i) chunk += "filler text, no address; ";
    return chunk + "long@line.example.org ";
}

// Writes whole copies of the piece until the file holds at least mib MiB, then the ending.
bool writeRepeated(const std::string& path, const std::string& piece, std::uint64_t mib,
                   const std::string& ending) {
    std::ofstream out(path, std::ios::binary);
    const std::uint64_t size = mib << 20;
    for (std::uint64_t written = 0; written < size; written += piece.size()) out << piece;
    out << ending;
    return static_cast<bool>(out);
}

int writeFile(const std::string& kind, const std::string& mib, const std::string& path) {
    const std::uint64_t size = std::stoull(mib);
    bool written = false;
    if (kind == "short") {
        written = writeRepeated(path, shortLinesBlock(), size, "");
    } else if (kind == "line") {
        written = writeRepeated(path, longLineChunk(), size, "\n");
    } else {
        std::fprintf(stderr, "peak_memory_run: no file kind named %s\n", kind.c_str());
        return 2;
    }
    if (!written) std::fprintf(stderr, "peak_memory_run: cannot write %s\n", path.c_str());
    return written ? 0 : 1;
}

int measureRun(const char* path) {
    const long before = peakKib();
    quarnel::testing::QuietSurface surface;
    quarnel::FileSlots slots;
    quarnel::Scanner scanner(surface, slots);
    surface.source = path;
    scanner.startStop();
    std::printf("peak %ld KiB (before the run %ld KiB); results %zu bytes;%s\n", peakKib(), before,
                surface.resultsBytes, surface.status.value_or("").c_str());
    for (const std::string& box : surface.messages) {
        std::fprintf(stderr, "message box: %s\n", box.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return measureRun(argv[1]);
    if (argc == 5 && std::string(argv[1]) == "--write") return writeFile(argv[2], argv[3], argv[4]);
    std::fprintf(stderr,
                 "usage: peak_memory_run FILE\n"
                 "       peak_memory_run --write short|line MIB FILE\n");
    return 2;
}
