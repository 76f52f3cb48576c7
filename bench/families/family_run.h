#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/families/line_families.h"

namespace quarnel::bench {

struct RunOptions {
    double budgetSeconds = 60;  // a size stops once its scan has taken this long (wall clock)
    std::size_t checkMax = 10'000;
    std::uint64_t seed = 1;
};

struct RunResult {
    enum class Outcome { Done, OverBudget, Failed };
    enum class Check { NotRun, Same, Mismatch };

    Outcome outcome = Outcome::Failed;
    std::uint64_t requested = 0;   // the size asked for
    std::uint64_t candidates = 0;  // timed candidates scanned (all, or up to the budget)
    double scanSeconds = 0;        // processor time of the scan
    double wallSeconds = 0;
    double checkSeconds = 0;  // the reference scan and the comparison
    std::uint64_t resultsBytes = 0;
    Check check = Check::NotRun;
    std::string detail;  // what differed, or why the run failed
    double peakMiB = 0;  // of the whole process that ran it

    double nsPerCandidate() const {
        return candidates == 0 ? 0 : scanSeconds * 1e9 / static_cast<double>(candidates);
    }
};

// Scans `candidates` candidates of the family with the engine, in a process of its own so
// that its memory is its own and a run stuck past the budget can be ended; times the scan
// alone (processor time), in blocks of lines made beforehand. Sizes up to options.checkMax, when
// the untimed lines are that few too, are also scanned with the plain reference and compared.
RunResult runFamily(const FamilyEntry& family, std::size_t candidates, const RunOptions& options);

}  // namespace quarnel::bench
