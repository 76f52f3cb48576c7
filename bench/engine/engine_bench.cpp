// Where the engine spends its time on each corpus, without any window: the counting pass alone
// (split among the cores as a run splits it, and in order on the calling thread), and the
// whole run (counting pass and scan) with a surface that only keeps the results.
//
// usage: engine_bench --corpus_dir=DIR [benchmark flags]
// Benchmarks are made for each of web.txt, dense.txt, noat.txt, long.txt, dump.txt, names.txt,
// ids.txt and intranet.txt found in DIR (or in $QUARNEL_CORPUS_DIR). With web.txt there,
// CountingPassBySize/<MiB>/<split> counts its first 1 to 64 MiB, in order (0) and split among
// the cores as a run splits (1), from which the size where the split pays is read
// (CountSplit::from); WholeRunBySize/<MiB>/<ahead> runs over them with the scan's blocks read
// in order by the reader thread (0) and read ahead of it (1), from which the size where that
// pays is read (ReadingAhead::from).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scan/read/byte_source.h"
#include "scan/read/line_reader.h"
#include "scan/run/file_slots.h"
#include "scan/run/scan_threads.h"
#include "scan/run/scanner.h"
#include "tests/support/quiet_surface.h"

namespace {

void setBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

std::uint64_t countLines(const std::string& path, const quarnel::CountSplit& split) {
    quarnel::LineReader reader(quarnel::openFileSource(path));
    return reader.countLines(split);
}

// As a run counts: split among the cores from the size the run splits at.
void countingPass(benchmark::State& state, const std::string& path) {
    const quarnel::CountSplit split = quarnel::ScanThreads::byCores().counting;
    std::uint64_t lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = countLines(path, split));
    setBytes(state, path);
    state.counters["lines"] = static_cast<double>(lines);
}

// As on one core: in order on the calling thread.
void countingPassInOrder(benchmark::State& state, const std::string& path) {
    std::uint64_t lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = countLines(path, {}));
    setBytes(state, path);
    state.counters["lines"] = static_cast<double>(lines);
}

// The first bytes of a corpus in a file of their own, removed when the benchmarks end.
class PrefixFile {
public:
    PrefixFile(const std::string& from, std::size_t bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("engine_bench_prefix_" + std::to_string(bytes) + ".txt")) {
        std::ifstream in(from, std::ios::binary);
        std::string text(bytes, '\0');
        in.read(text.data(), static_cast<std::streamsize>(bytes));
        text.resize(static_cast<std::size_t>(in.gcount()));
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~PrefixFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    PrefixFile(const PrefixFile&) = delete;
    PrefixFile& operator=(const PrefixFile&) = delete;

    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Both passes as a run makes them, threaded as given, with a surface that only keeps the
// results.
void runWith(benchmark::State& state, const std::string& path,
             const quarnel::ScanThreads& threads) {
    quarnel::testing::QuietSurface surface;
    quarnel::FileSlots slots;
    quarnel::Scanner scanner(surface, slots, threads);
    surface.source = path;
    for (auto _ : state) {
        scanner.startStop();
        benchmark::DoNotOptimize(surface.resultsBytes);
    }
    for (const std::string& box : surface.messages) {
        std::fprintf(stderr, "message box: %s\n", box.c_str());
    }
    setBytes(state, path);
    state.counters["results_bytes"] = static_cast<double>(surface.resultsBytes);
}

// As a run is threaded on the cores it may use.
void wholeRun(benchmark::State& state, const std::string& path) {
    runWith(state, path, quarnel::ScanThreads::byCores());
}

// Registers CountingPassBySize and WholeRunBySize over the first 1 to 64 MiB of web, kept in
// files meanwhile.
void registerBySize(const std::string& web, std::vector<std::unique_ptr<PrefixFile>>& files) {
    for (std::size_t mib = 1; mib <= 64; mib *= 2) {
        files.push_back(std::make_unique<PrefixFile>(web, mib << 20));
        const std::string path = files.back()->path();
        for (const bool ahead : {false, true}) {
            quarnel::ScanThreads threads = quarnel::ScanThreads::byCores();
            if (ahead) {
                threads.blocksAhead.from = 0;
            } else {
                threads.blocksAhead.blocks = 0;
            }
            benchmark::RegisterBenchmark(
                ("WholeRunBySize/" + std::to_string(mib) + "/" + (ahead ? "1" : "0")).c_str(),
                [path, threads](benchmark::State& state) { runWith(state, path, threads); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        for (const bool split : {false, true}) {
            quarnel::CountSplit counting;
            if (split) {
                counting = quarnel::ScanThreads::byCores().counting;
                counting.from = 0;
            }
            benchmark::RegisterBenchmark(
                ("CountingPassBySize/" + std::to_string(mib) + "/" + (split ? "1" : "0")).c_str(),
                [path, counting](benchmark::State& state) {
                    std::uint64_t lines = 0;
                    for (auto _ : state)
                        benchmark::DoNotOptimize(lines = countLines(path, counting));
                    setBytes(state, path);
                })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

// Takes --corpus_dir=DIR out of the arguments so the benchmark library does not see it.
std::string takeCorpusDir(int& argc, char** argv) {
    const char* fromEnvironment = std::getenv("QUARNEL_CORPUS_DIR");
    std::string dir = fromEnvironment != nullptr ? fromEnvironment : "";
    const std::string flag = "--corpus_dir=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) {
            dir = argv[i] + flag.size();
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = takeCorpusDir(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (dir.empty()) {
        std::fprintf(stderr, "usage: engine_bench --corpus_dir=DIR [benchmark flags]\n");
        return 2;
    }
    int registered = 0;
    for (const char* name : {"web", "dense", "noat", "long", "dump", "names", "ids", "intranet"}) {
        const std::string path =
            (std::filesystem::path(dir) / (std::string(name) + ".txt")).string();
        if (!std::filesystem::exists(path)) continue;
        for (const auto& [label, body] :
             std::vector<std::pair<std::string, void (*)(benchmark::State&, const std::string&)>>{
                 {"CountingPass", countingPass},
                 {"CountingPassInOrder", countingPassInOrder},
                 {"WholeRun", wholeRun}}) {
            benchmark::RegisterBenchmark((label + "/" + name).c_str(), body, path)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        ++registered;
    }
    if (registered == 0) {
        std::fprintf(stderr, "engine_bench: no corpus file (web.txt, dump.txt, ...) in %s\n",
                     dir.c_str());
        return 2;
    }
    std::vector<std::unique_ptr<PrefixFile>> prefixes;
    const std::filesystem::path web = std::filesystem::path(dir) / "web.txt";
    if (std::filesystem::exists(web)) registerBySize(web.string(), prefixes);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
