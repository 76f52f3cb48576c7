// The engine's whole run (counting pass and scan) over one file without any line break, made
// as it is read so no disk holds it:
//   zeros   NUL bytes with a few addresses: at the start, across the first block border,
//           spread through the file (one of them twice) and at its very end
//   random  random bytes other than CR and LF, with an address of a pool of 10,000 set between
//           blanks every 64 KiB or so; the random bytes hold many "@" and short runs besides
// Prints one line of key=value pairs:
//   kind, bytes
//   run_ms        the whole run
//   peak_rss_kib  peak resident memory of the process; start_rss_kib before the run
//   addresses     the count in the end summary
//   generate_ms   what making the bytes of one pass costs (the run makes them twice)
//   results_bytes the size of the results text; results_fnv its FNV-1a hash, to compare runs
//
// usage: unbroken_run zeros|random [--size SIZE] [--seed N]   (SIZE in bytes or with K, M, G;
//        default 4G)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/corpus/address_pool.h"
#include "bench/corpus/random_source.h"
#include "scan/read/line_reader.h"
#include "scan/run/file_slots.h"
#include "scan/run/scanner.h"
#include "tests/support/quiet_surface.h"

namespace {

using quarnel::bench::AddressPool;
using quarnel::bench::RandomSource;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

long peakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

struct Placement {
    std::uint64_t at = 0;
    std::string text;
};

// Where the texts go over the background, in rising order.
class Placements {
public:
    virtual ~Placements() = default;
    // The next placement, or none when there are no more.
    virtual std::optional<Placement> next() = 0;
};

// A few addresses at chosen places of a file of size bytes.
class FewPlacements final : public Placements {
public:
    explicit FewPlacements(std::uint64_t size) {
        const std::uint64_t block = quarnel::LineReader::kDefaultBlockSize;
        add(0, "first@start.example.com");
        add(block - 5, "across@block.example.net");
        for (std::uint64_t k = 1; k < 16; ++k) {
            add(k * (size / 16), "user" + std::to_string(k % 12) + "@spread.example.org");
        }
        add(size - 19, "last@end.example.de");
        std::sort(places_.begin(), places_.end(),
                  [](const Placement& a, const Placement& b) { return a.at < b.at; });
    }

    std::optional<Placement> next() override {
        if (taken_ == places_.size()) return std::nullopt;
        return places_[taken_++];
    }

private:
    void add(std::uint64_t at, std::string text) { places_.push_back({at, std::move(text)}); }

    std::vector<Placement> places_;
    std::size_t taken_ = 0;
};

// An address of a pool, between blanks, every 64 KiB or so.
class PoolPlacements final : public Placements {
public:
    explicit PoolPlacements(std::uint64_t seed) : random_(seed), pool_(10'000, random_) {}

    std::optional<Placement> next() override {
        const std::uint64_t at = (k_++ << 16) + random_.below(60'000);
        return Placement{at, " " + pool_[random_.below(pool_.size())] + " "};
    }

private:
    RandomSource random_;
    AddressPool pool_;
    std::uint64_t k_ = 0;
};

// size bytes of zeros, or of random bytes other than CR and LF, with the placements written
// over them. The same arguments give the same bytes however the reads are cut.
class GeneratedSource final : public quarnel::ByteSource {
public:
    GeneratedSource(bool random, std::uint64_t size, std::uint64_t seed,
                    std::unique_ptr<Placements> placements)
        : random_(random), size_(size), background_(seed), placements_(std::move(placements)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - at_));
        fillBackground(buffer, n);
        place(buffer, n);
        at_ += n;
        return n;
    }

private:
    // Random bytes come eight at a time from the generator, in order, whatever the reads.
    void fillBackground(char* buffer, std::size_t n) {
        if (!random_) {
            std::memset(buffer, 0, n);
            return;
        }
        std::size_t i = 0;
        for (; left_ > 0 && i < n; ++i) takeByte(buffer[i]);
        for (; i + 8 <= n; i += 8) {
            const std::uint64_t word = background_.next();
            std::memcpy(buffer + i, &word, 8);
        }
        if (i < n) {
            word_ = background_.next();
            left_ = 8;
            for (; i < n; ++i) takeByte(buffer[i]);
        }
        // Written back whether changed or not, so the compiler makes it one wide loop.
        auto* bytes = reinterpret_cast<unsigned char*>(buffer);
        for (i = 0; i < n; ++i) {
            const bool breaks = bytes[i] == '\n' || bytes[i] == '\r';
            bytes[i] = static_cast<unsigned char>(bytes[i] | (breaks ? 0x80 : 0));
        }
    }

    // The next byte of a word begun in an earlier read, lowest first as memcpy lays it out
    // on the little-endian machines this runs on.
    void takeByte(char& to) {
        to = static_cast<char>(word_ & 0xFF);
        word_ >>= 8;
        --left_;
    }

    void place(char* buffer, std::size_t n) {
        const std::uint64_t from = at_;
        const std::uint64_t to = at_ + n;
        while (!exhausted_ && (pending_.empty() || pending_.back().at < to)) {
            std::optional<Placement> next = placements_->next();
            if (!next) {
                exhausted_ = true;
            } else {
                pending_.push_back(std::move(*next));
            }
        }
        while (!pending_.empty() && pending_.front().at + pending_.front().text.size() <= from) {
            pending_.pop_front();
        }
        for (const Placement& p : pending_) {
            const std::uint64_t begin = std::max(p.at, from);
            const std::uint64_t end = std::min(p.at + p.text.size(), to);
            if (begin >= end) continue;
            std::memcpy(buffer + (begin - from), p.text.data() + (begin - p.at), end - begin);
        }
    }

    bool random_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
    RandomSource background_;
    std::uint64_t word_ = 0;
    int left_ = 0;
    std::unique_ptr<Placements> placements_;
    std::deque<Placement> pending_;
    bool exhausted_ = false;
};

std::uint64_t parseSize(const std::string& text) {
    std::size_t used = 0;
    const std::uint64_t value = std::stoull(text, &used);
    const std::string suffix = text.substr(used);
    if (suffix.empty()) return value;
    if (suffix == "K") return value << 10;
    if (suffix == "M") return value << 20;
    if (suffix == "G") return value << 30;
    throw std::invalid_argument("bad size: " + text);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2 || (std::string(argv[1]) != "zeros" && std::string(argv[1]) != "random")) {
            std::fprintf(stderr, "usage: unbroken_run zeros|random [--size SIZE] [--seed N]\n");
            return 2;
        }
        const bool random = std::string(argv[1]) == "random";
        std::uint64_t size = 4096 * kMiB;
        std::uint64_t seed = 1;
        for (int i = 2; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--size") {
                size = parseSize(argv[i + 1]);
            } else if (option == "--seed") {
                seed = std::stoull(argv[i + 1]);
            } else {
                throw std::invalid_argument("unknown option " + option);
            }
        }
        if (size < 2 * kMiB) throw std::invalid_argument("size under 2 MiB");

        // Both passes open the file: each gets the same bytes made afresh.
        const quarnel::SourceOpener open = [&](const std::string&) {
            std::unique_ptr<Placements> placements;
            if (random) {
                placements = std::make_unique<PoolPlacements>(seed + 1);
            } else {
                placements = std::make_unique<FewPlacements>(size);
            }
            return std::make_unique<GeneratedSource>(random, size, seed, std::move(placements));
        };
        quarnel::FileSlots slots(open);
        quarnel::testing::QuietSurface surface;
        quarnel::Scanner scanner(surface, slots);
        surface.source = "generated";

        // What making the bytes costs, for one pass; the run reads them twice.
        const auto generating = std::chrono::steady_clock::now();
        {
            const std::unique_ptr<quarnel::ByteSource> source = open("generated");
            std::vector<char> block(quarnel::LineReader::kDefaultBlockSize);
            while (source->read(block.data(), block.size()) > 0) {
            }
        }
        const double generateMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - generating)
                .count();

        const long startRss = peakRssKib();
        const auto started = std::chrono::steady_clock::now();
        scanner.startStop();
        const auto finished = std::chrono::steady_clock::now();
        for (const std::string& box : surface.messages) {
            std::fprintf(stderr, "message box: %s\n", box.c_str());
        }

        const std::regex count("(\\d+) mail\\(s\\) found$");
        std::smatch found;
        const std::string status = surface.status.value_or("");
        const bool summarised = std::regex_search(status, found, count);
        std::printf(
            "kind=%s bytes=%llu run_ms=%.1f generate_ms=%.1f peak_rss_kib=%ld start_rss_kib=%ld "
            "addresses=%s results_bytes=%zu results_fnv=%016llx\n",
            argv[1], static_cast<unsigned long long>(size),
            std::chrono::duration<double, std::milli>(finished - started).count(), generateMs,
            peakRssKib(), startRss, summarised ? found[1].str().c_str() : "-", surface.resultsBytes,
            static_cast<unsigned long long>(surface.resultsFnv));
        return summarised ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unbroken_run: %s\n", e.what());
        return 1;
    }
}
