// Writes one benchmark corpus. The same kind, size, address count and seed give the same
// bytes on every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/corpus/corpus_kinds.h"
#include "bench/corpus/corpus_output.h"
#include "bench/corpus/random_source.h"

namespace {

using quarnel::bench::CorpusContent;
using quarnel::bench::CorpusOutput;
using quarnel::bench::CorpusRequest;
using quarnel::bench::RandomSource;

using Writer = CorpusContent (*)(const CorpusRequest&, RandomSource&, CorpusOutput&);

// What main needs to run one kind: the function that writes it, the request it starts from and a
// number mixed into the seed.
struct Kind {
    Writer writer;
    // Target size and distinct address count, in that order. main copies them and then lets --size
    // and --addresses overwrite the copy.
    CorpusRequest defaults;
    std::uint64_t stream;  // keeps kinds made with the same seed independent
};

// Kept 64 bits wide so that products such as 1024 * kMiB are computed in 64 bits on every
// platform.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// The keys are the KIND argument as typed. The defaults are written out a second time, by hand, in
// printUsage, so a new or changed entry has to be carried over there.
const std::map<std::string, Kind> kKinds = {
    {"web", {quarnel::bench::writeWebCorpus, {1024 * kMiB, 50'000}, 1}},
    {"dense", {quarnel::bench::writeDenseCorpus, {200 * kMiB, 1'000'000}, 2}},
    {"noat", {quarnel::bench::writeNoAtCorpus, {200 * kMiB, 0}, 3}},
    {"long", {quarnel::bench::writeLongLineCorpus, {100 * kMiB, 100'000}, 4}},
    {"dump", {quarnel::bench::writeDumpCorpus, {256 * kMiB, 5'500'000}, 5}},
    {"names", {quarnel::bench::writeNamesCorpus, {256 * kMiB, 5'040'000}, 6}},
    {"ids", {quarnel::bench::writeIdsCorpus, {256 * kMiB, 5'590'000}, 7}},
    // The same stream as ids: apart from its intranet lines it is the ids corpus.
    {"intranet", {quarnel::bench::writeIntranetCorpus, {256 * kMiB, 5'590'000}, 7}},
};

// The stream is a parameter because requested help goes to stdout and the usage shown after an
// error goes to stderr.
void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: generate_corpus KIND OUTPUT [--size SIZE] [--addresses N] [--seed N]\n"
                 "  KIND         web | dense | noat | long | dump | names | ids | intranet\n"
                 "  --size       target size in bytes, or with a suffix K, M, G (binary units);\n"
                 "               defaults: web 1G, dense 200M, noat 200M, long 100M\n"
                 "  --addresses  distinct addresses; defaults: web 50000, dense 1000000,\n"
                 "               long 100000 (noat has none)\n"
                 "               dump defaults: size 256M, addresses 5500000; names 256M,\n"
                 "               5040000; ids and intranet 256M, 5590000\n"
                 "  --seed       default 1\n");
}

// Reads a decimal count; with allowSuffix, "2G" gives 2 * 1024 * 1048576 = 2147483648. Suffixes
// are matched exactly, so "2g" or "2 G" is rejected. Text without a leading number makes
// std::stoull throw, which main's handler reports like the exception thrown here.
std::uint64_t parseCount(const std::string& text, bool allowSuffix) {
    std::size_t used = 0;
    const unsigned long long value = std::stoull(text, &used);
    std::uint64_t unit = 1;
    const std::string suffix = text.substr(used);
    if (allowSuffix && (suffix == "K" || suffix == "KiB")) {
        unit = 1024;
    } else if (allowSuffix && (suffix == "M" || suffix == "MiB")) {
        unit = kMiB;
    } else if (allowSuffix && (suffix == "G" || suffix == "GiB")) {
        unit = 1024 * kMiB;
    } else if (!suffix.empty()) {
        throw std::invalid_argument("bad number: " + text);
    }
    return value * unit;
}

}  // namespace

// Exit codes: 0 for help or a written corpus, 2 for missing arguments or an unknown kind, 1 for
// anything thrown while reading options or writing.
int main(int argc, char** argv) {
    try {
        if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
            printUsage(stdout);
            return 0;
        }
        if (argc < 3 || kKinds.count(argv[1]) == 0) {
            printUsage(stderr);
            return 2;
        }
        const std::string kindName = argv[1];
        const std::string path = argv[2];
        const Kind& kind = kKinds.at(kindName);
        CorpusRequest request = kind.defaults;
        std::uint64_t seed = 1;
        for (int i = 3; i < argc; ++i) {
            const std::string option = argv[i];
            // Every option takes a value, so this check comes before the option's name is looked
            // at; an option given twice keeps its last value.
            if (i + 1 >= argc) throw std::invalid_argument("missing value for " + option);
            const std::string value = argv[++i];
            if (option == "--size") {
                request.targetBytes = parseCount(value, true);
            } else if (option == "--addresses") {
                request.distinctAddresses = parseCount(value, false);
            } else if (option == "--seed") {
                seed = parseCount(value, false);
            } else {
                throw std::invalid_argument("unknown option " + option);
            }
        }
        // Applied after the options, so that --addresses cannot put addresses into the corpus that
        // is meant to have none.
        if (kindName == "noat") request.distinctAddresses = 0;

        // The multiplier sets neighbouring seeds far apart, so adding a small stream number never
        // lands on the state of the next seed: seed 1 with stream 7 and seed 2 with stream 1 stay
        // different.
        RandomSource random(seed * 0x100000001B3ULL + kind.stream);
        CorpusOutput out(path);
        const CorpusContent content = kind.writer(request, random, out);
        // Comes before the summary, so an exception here ends in the error path and no figures are
        // printed.
        out.finish();

        // Without addresses the average would be 0 divided by 0, so 0.0 is printed instead.
        std::printf(
            "%s: %llu bytes, %llu lines (%llu CR LF), %llu address occurrences, %zu "
            "distinct addresses (%.1f chars on average), seed %llu\n",
            kindName.c_str(), static_cast<unsigned long long>(out.bytes()),
            static_cast<unsigned long long>(out.lines()),
            static_cast<unsigned long long>(out.crlfLines()),
            static_cast<unsigned long long>(content.addressOccurrences), content.distinctAddresses,
            content.distinctAddresses == 0 ? 0.0
                                           : static_cast<double>(content.distinctAddressChars) /
                                                 static_cast<double>(content.distinctAddresses),
            static_cast<unsigned long long>(seed));
        if (content.piecesWithoutAt != 0) {
            std::printf("%s: %llu of the addresses are cut to pieces without \"@\"\n",
                        kindName.c_str(), static_cast<unsigned long long>(content.piecesWithoutAt));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_corpus: %s\n", e.what());
        printUsage(stderr);
        return 1;
    }
}
