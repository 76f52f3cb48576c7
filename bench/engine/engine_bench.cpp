// Where the engine spends its time on each corpus, without any window: the counting pass,
// reading lines, and reading plus scanning them with hooks that do nothing.
//
// usage: engine_bench --corpus_dir=DIR [benchmark flags]
// Benchmarks are made for each of web.txt, dense.txt, noat.txt and long.txt found in DIR
// (or in $QUARNEL_CORPUS_DIR).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "address_recognition.h"
#include "byte_source.h"
#include "line_reader.h"
#include "results_text.h"
#include "scan_hooks.h"

namespace {

class NoHooks final : public quarnel::ScanHooks {
public:
    bool chkStop() override { return false; }
    void pumpEvents() override {}
    void pumpEvents(std::uint64_t) override {}
    void candDone(std::int64_t) override {}
};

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

void readLines(benchmark::State& state, const std::string& path) {
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        quarnel::LineReader reader(quarnel::openFileSource(path));
        bytes = 0;
        while (!reader.atEnd()) bytes += reader.readLine().size();
        benchmark::DoNotOptimize(bytes);
    }
    setBytes(state, path);
}

void scanLines(benchmark::State& state, const std::string& path) {
    NoHooks hooks;
    std::int64_t mailCtr = 0;
    std::size_t resultsSize = 0;
    for (auto _ : state) {
        quarnel::LineReader reader(quarnel::openFileSource(path));
        quarnel::ResultsText foundMails;
        mailCtr = 0;
        while (!reader.atEnd())
            quarnel::scanLine(reader.readLine(), ",", foundMails, mailCtr, hooks);
        resultsSize = foundMails.size();
        benchmark::DoNotOptimize(resultsSize);
    }
    setBytes(state, path);
    state.counters["addresses"] = static_cast<double>(mailCtr);
    state.counters["results_bytes"] = static_cast<double>(resultsSize);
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
    for (const char* name : {"web", "dense", "noat", "long"}) {
        const std::string path =
            (std::filesystem::path(dir) / (std::string(name) + ".txt")).string();
        if (!std::filesystem::exists(path)) continue;
        for (const auto& [label, body] :
             std::vector<std::pair<std::string, void (*)(benchmark::State&, const std::string&)>>{
                 {"CountingPass", countingPass},
                 {"ReadLines", readLines},
                 {"ScanLines", scanLines}}) {
            benchmark::RegisterBenchmark((label + "/" + name).c_str(), body, path)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        ++registered;
    }
    if (registered == 0) {
        std::fprintf(stderr, "engine_bench: no web.txt, dense.txt, noat.txt or long.txt in %s\n",
                     dir.c_str());
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
