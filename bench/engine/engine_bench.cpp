// Where the engine spends its time on each corpus, without any window: the counting pass alone,
// and the whole run (counting pass and scan) with a surface that only keeps the results.
//
// usage: engine_bench --corpus_dir=DIR [benchmark flags]
// Benchmarks are made for each of web.txt, dense.txt, noat.txt, long.txt, dump.txt, names.txt,
// ids.txt and intranet.txt found in DIR (or in $QUARNEL_CORPUS_DIR).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scan/read/byte_source.h"
#include "scan/read/line_reader.h"
#include "scan/run/file_slots.h"
#include "scan/run/scanner.h"
#include "tests/support/quiet_surface.h"

namespace {

void setBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void countingPass(benchmark::State& state, const std::string& path) {
    std::uint64_t lines = 0;
    for (auto _ : state) {
        quarnel::LineReader reader(quarnel::openFileSource(path));
        lines = reader.countLines();
        benchmark::DoNotOptimize(lines);
    }
    setBytes(state, path);
    state.counters["lines"] = static_cast<double>(lines);
}

// Both passes as a run makes them, with a surface that only keeps the results.
void wholeRun(benchmark::State& state, const std::string& path) {
    quarnel::testing::QuietSurface surface;
    quarnel::FileSlots slots;
    quarnel::Scanner scanner(surface, slots);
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
                 {"CountingPass", countingPass}, {"WholeRun", wholeRun}}) {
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
