// Time per candidate of the engine on crafted input shapes, at growing numbers of distinct
// candidates: a duplicate test whose cost per query grows with the results text shows here
// as a ratio far above 1 between the largest and the smallest size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/families/family_run.h"
#include "bench/families/line_families.h"

namespace {

using quarnel::bench::FamilyEntry;
using quarnel::bench::RunOptions;
using quarnel::bench::RunResult;

// Per-candidate time at the largest size within this factor of the smallest: no cliff.
constexpr double kFlatTarget = 2.0;

// What the command line decides. The sizes run in the order they stand here, and ratioCell takes
// the first as the smallest and the last as the largest, so the list has to ascend for the ratio
// to mean growth.
struct Settings {
    std::vector<std::size_t> sizes = {10'000, 100'000, 1'000'000};
    std::vector<std::string> families;  // empty: all
    RunOptions run;
};

// Goes to stdout when asked for with -h or --help, and to stderr after an error.
void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: families_bench [--small] [--sizes LIST] [--families LIST] [--budget S]\n"
                 "                      [--check-max N] [--seed N] [--list]\n"
                 "  --sizes      distinct candidates per run, ascending, up to 4000000\n"
                 "               (default 10000,100000,1000000)\n"
                 "  --small      sizes 1000,10000 and a budget of 2 s: seconds\n"
                 "  --families   comma-separated names (default: all; --list shows them)\n"
                 "  --budget     stop a size once its scan has taken S seconds (default 60)\n"
                 "  --check-max  compare with the plain reference up to N candidates\n"
                 "               (default 10000)\n");
}

// Empty items are dropped: "a,,b" gives a and b, and an empty text gives an empty list. For
// --families that means all of them, for --sizes it ends in the "no sizes" error of
// parseArguments.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

// Reads the options from left to right, so a later one overrides an earlier one: --sizes after
// --small replaces its sizes, and --small after --sizes does the reverse. Bad input throws, which
// main turns into a message, the usage and status 2.
Settings parseArguments(int argc, char** argv) {
    Settings settings;
    bool budgetGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--small") {
            settings.sizes = {1'000, 10'000};
            // An explicit --budget wins on either side of --small: given earlier, budgetGiven
            // keeps it here; given later, it overwrites the 2.
            if (!budgetGiven) settings.run.budgetSeconds = 2;
            continue;
        }
        if (option == "--list") {
            for (const FamilyEntry& f : quarnel::bench::lineFamilies()) {
                std::printf("%-12s %.*s\n", std::string(f.name).c_str(),
                            static_cast<int>(f.attacks.size()), f.attacks.data());
            }
            std::exit(0);
        }
        if (option == "-h" || option == "--help") {
            printUsage(stdout);
            std::exit(0);
        }
        // Options that stand alone were dealt with above and did not get here. From this point on
        // each option takes the next argument as its value, so that argument must exist before ++i
        // steps onto it.
        if (i + 1 >= argc) throw std::invalid_argument("missing value for " + option);
        const std::string value = argv[++i];
        if (option == "--sizes") {
            settings.sizes.clear();
            for (const std::string& s : splitList(value)) settings.sizes.push_back(std::stoull(s));
        } else if (option == "--families") {
            settings.families = splitList(value);
        } else if (option == "--budget") {
            settings.run.budgetSeconds = std::stod(value);
            budgetGiven = true;
        } else if (option == "--check-max") {
            settings.run.checkMax = std::stoull(value);
        } else if (option == "--seed") {
            settings.run.seed = std::stoull(value);
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    // main relies on this: with at least one size each chosen family has at least one run, so
    // runs.back() is valid when the table is printed.
    if (settings.sizes.empty()) throw std::invalid_argument("no sizes");
    return settings;
}

// Keeps the order of lineFamilies(), not the order of the names on the command line. The result
// points into that list, so its entries have to outlive it.
std::vector<const FamilyEntry*> chosenFamilies(const Settings& settings) {
    std::vector<const FamilyEntry*> chosen;
    for (const FamilyEntry& f : quarnel::bench::lineFamilies()) {
        bool wanted = settings.families.empty();
        for (const std::string& name : settings.families) wanted = wanted || name == f.name;
        if (wanted) chosen.push_back(&f);
    }
    // Finds a wrong name by counting: two names of which one matches give 1 < 2 and throw. The
    // minimum of 1 also refuses an empty choice when no names were given.
    if (chosen.size() < std::max<std::size_t>(settings.families.size(), 1)) {
        throw std::invalid_argument("unknown family in --families (see --list)");
    }
    return chosen;
}

// Shortens only whole multiples, so no digit is lost: 2,000,000 gives "2M", 1,500,000 gives
// "1500k" and 1,234 stays "1234". Millions are tested first, since they divide by 1,000 too.
std::string sizeLabel(std::size_t n) {
    if (n % 1'000'000 == 0) return std::to_string(n / 1'000'000) + "M";
    if (n % 1'000 == 0) return std::to_string(n / 1'000) + "k";
    return std::to_string(n);
}

// The pattern must take exactly one double. Text beyond 63 characters is cut by snprintf rather
// than written past the buffer.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A null result stands for a size that was skipped because a smaller one did not finish. The
// budget is passed in only for the "over" text.
std::string cell(const RunResult* r, double budget) {
    if (r == nullptr) return "not run";
    switch (r->outcome) {
        case RunResult::Outcome::Done:
            return format("%.0f ns", r->nsPerCandidate());
        case RunResult::Outcome::OverBudget:
            return format("over %.0f s", budget);
        case RunResult::Outcome::Failed:
            return "FAILED";
    }
    // Reached only by a value outside the enumeration, which is possible because the outcome comes
    // through the pipe as a plain integer.
    return "?";
}

// The growth from the smallest size to the largest, and whether it stays within the target
// ("yes", "CLIFF", or "?" when a lower bound does not tell). A size stopped at the budget
// would have taken at least the time it had spent for all of its candidates, which bounds
// its time per candidate from below.
std::string ratioCell(const std::vector<RunResult>& runs, std::size_t sizes, std::string& flat) {
    // Set before the first return, so both columns show "-" when the smallest size has no finished
    // time to divide by.
    flat = "-";
    if (runs.empty() || runs.front().outcome != RunResult::Outcome::Done) return "-";
    const RunResult& last = runs.back();
    const double first = runs.front().nsPerCandidate();
    // An exact ratio needs the last requested size to have finished. For example 300 ns after 200
    // ns gives 1.50 and "yes", while 500 ns gives 2.50 and "CLIFF".
    if (last.outcome == RunResult::Outcome::Done && runs.size() == sizes) {
        const double ratio = last.nsPerCandidate() / first;
        flat = ratio > kFlatTarget ? "CLIFF" : "yes";
        return format("%.2f", ratio);
    }
    if (last.outcome == RunResult::Outcome::OverBudget && last.scanSeconds > 0) {
        // Divides by the candidates requested, not by those scanned, which keeps this a lower
        // bound. With 60 s spent on 1,000,000 requested it is 60,000 ns each; against a first size
        // of 1,000 ns that gives ">= 60.0" and "CLIFF". A bound of 1.5 proves nothing, as the full
        // run could have taken longer, hence "?".
        const double bound = last.scanSeconds * 1e9 / static_cast<double>(last.requested) / first;
        flat = bound > kFlatTarget ? "CLIFF" : "?";
        return format(">= %.1f", bound);
    }
    return "-";
}

// One mismatch at any size decides the cell. "same" needs only one size that was compared, so it
// does not say that the larger sizes were checked; "-" means that none was.
std::string checkCell(const std::vector<RunResult>& runs) {
    std::string check = "-";
    for (const RunResult& r : runs) {
        if (r.check == RunResult::Check::Mismatch) return "MISMATCH";
        if (r.check == RunResult::Check::Same) check = "same";
    }
    return check;
}

}  // namespace

// Runs each family through its sizes first, with progress and failures on stderr, and prints the
// table to stdout only when all runs are over. Status 1 reports a mismatch with the reference and
// 2 an exception; a "CLIFF" shows in the table alone and leaves the status as it is.
int main(int argc, char** argv) {
    try {
        const Settings settings = parseArguments(argc, argv);
        const auto families = chosenFamilies(settings);
        std::map<std::string, std::vector<RunResult>> results;
        bool mismatch = false;
        for (const FamilyEntry* family : families) {
            auto& runs = results[std::string(family->name)];
            for (const std::size_t size : settings.sizes) {
                std::fprintf(stderr, "-- %s at %s: ", std::string(family->name).c_str(),
                             sizeLabel(size).c_str());
                runs.push_back(quarnel::bench::runFamily(*family, size, settings.run));
                const RunResult& r = runs.back();
                std::fprintf(stderr,
                             "%s, %llu candidates scanned in %.1f s (%.1f s wall), check %.1f s, "
                             "%.0f MiB peak\n",
                             cell(&r, settings.run.budgetSeconds).c_str(),
                             static_cast<unsigned long long>(r.candidates), r.scanSeconds,
                             r.wallSeconds, r.checkSeconds, r.peakMiB);
                if (r.check == RunResult::Check::Mismatch || !r.detail.empty()) {
                    std::fprintf(stderr, "!!!!! %s at %s: %s\n%s\n",
                                 std::string(family->name).c_str(), sizeLabel(size).c_str(),
                                 r.check == RunResult::Check::Mismatch
                                     ? "MISMATCH WITH THE REFERENCE"
                                     : "the run did not finish",
                                 r.detail.c_str());
                    mismatch = mismatch || r.check == RunResult::Check::Mismatch;
                }
                // A larger size would hardly do better than one that ran out of time or failed, so
                // the rest are left out. The runs list then is shorter than the sizes, which the
                // table and ratioCell both allow for.
                if (r.outcome != RunResult::Outcome::Done) break;
            }
        }

        std::printf(
            "\nns per candidate (processor time of the scan alone); ratio: largest size / smallest "
            "size, target "
            "<= %.0f;\npeak: the largest run's process; budget %.0f s of scan (wall clock) a "
            "size\n\n",
            kFlatTarget, settings.run.budgetSeconds);
        // The column widths here must match those of the rows printed below.
        std::printf("%-12s", "family");
        for (const std::size_t size : settings.sizes) {
            std::printf(" %11s", sizeLabel(size).c_str());
        }
        std::printf(" %8s %6s %9s %9s %8s\n", "ratio", "flat", "text MiB", "peak MiB", "check");
        for (const FamilyEntry* family : families) {
            const auto& runs = results[std::string(family->name)];
            std::printf("%-12s", std::string(family->name).c_str());
            for (std::size_t i = 0; i < settings.sizes.size(); ++i) {
                // Sizes after the break above have no entry in runs, so they are passed as null
                // and read "not run".
                std::printf(
                    " %11s",
                    cell(i < runs.size() ? &runs[i] : nullptr, settings.run.budgetSeconds).c_str());
            }
            std::string flat;
            const std::string ratio = ratioCell(runs, settings.sizes.size(), flat);
            std::printf(" %8s %6s %9.1f %9.0f %8s\n", ratio.c_str(), flat.c_str(),
                        static_cast<double>(runs.back().resultsBytes) / 1048576.0,
                        runs.back().peakMiB, checkCell(runs).c_str());
        }
        std::printf("\n");
        for (const FamilyEntry* family : families) {
            std::printf("%-12s %.*s\n", std::string(family->name).c_str(),
                        static_cast<int>(family->attacks.size()), family->attacks.data());
        }
        if (mismatch) {
            std::printf(
                "\n!!!!! THE ENGINE DIFFERS FROM THE REFERENCE: see the lines marked !!!!! "
                "above\n");
        }
        return mismatch ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "families_bench: %s\n", e.what());
        printUsage(stderr);
        return 2;
    }
}
