// The engine alone over one file: the whole run (counting pass and scan) as a click starts it,
// with a surface that keeps only the size and a hash of the results. Prints one line:
//   seconds=...  addresses=... (accepted, from the end summary)  peak_rss_kib=...
//   results_bytes=...  index_kib=... (what the index of the results takes beside the text)
// With --run-thread the run's thread reads the file itself, as where there is one core.
// Message boxes (a failure) go to stderr and make the exit status 1.
//
// usage: engine_file_run [--run-thread] FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "scan/run/scanner.h"
#include "tests/support/quiet_surface.h"

namespace {

long peakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

// The count in "... N mail(s) found", or -1.
long long foundCount(const std::string& status) {
    const auto end = status.rfind(" mail(s) found");
    if (end == std::string::npos) return -1;
    auto begin = status.find_last_not_of("0123456789", end - 1);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return begin < end ? std::stoll(status.substr(begin, end - begin)) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool runThread = argc == 3 && std::string(argv[1]) == "--run-thread";
    if (argc != 2 && !runThread) {
        std::fprintf(stderr, "usage: engine_file_run [--run-thread] FILE\n");
        return 2;
    }
    quarnel::testing::QuietSurface surface;
    quarnel::FileSlots slots;
    quarnel::Scanner scanner(surface, slots,
                             runThread ? quarnel::ScanThreads{} : quarnel::ScanThreads::byCores());
    surface.source = argv[argc - 1];
    const auto start = std::chrono::steady_clock::now();
    scanner.startStop();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("seconds=%.3f addresses=%lld peak_rss_kib=%ld results_bytes=%zu index_kib=%zu\n",
                took.count(), foundCount(surface.status.value_or("")), peakRssKib(),
                surface.resultsBytes, scanner.foundMails().indexBytes() / 1024);
    for (const std::string& box : surface.messages) {
        std::fprintf(stderr, "message box: %s\n", box.c_str());
    }
    return surface.messages.empty() ? 0 : 1;
}
