#include "bench/families/family_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "scan/index/results_text.h"
#include "scan/recognise/line_scan.h"
#include "scan/recognise/scan_hooks.h"
#include "tests/support/reference_scan.h"

namespace quarnel::bench {
namespace {

constexpr std::string_view kSeparator = ",";
// Lines are generated a block at a time before the clocks are read, which keeps generating out of
// the scan time and spreads the cost of reading the clocks over up to 64 lines.
constexpr std::size_t kLinesPerBlock = 64;

class NoHooks final : public ScanHooks {
public:
    bool chkStop() override { return false; }
    void pumpEvents(std::uint64_t) override {}
    void candDone(std::int64_t) override {}
};

// The processor time of this thread: on a machine shared with other work it is steadier
// than the clock on the wall.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Where the engine's results differ from the reference's, or empty when they agree.
std::string compareWithReference(const std::vector<std::string>& lines, const ResultsText& found,
                                 std::int64_t mailCtr) {
    // The same behaviour as NoHooks, so both scans run to the end without a stop.
    const reference::Hooks hooks{[] { return false; }, [] {}, [](std::int64_t) {}};
    std::string plainFound;
    std::int64_t plainCtr = 0;
    for (const std::string& line : lines) {
        reference::scanLine(line, std::string(kSeparator), plainFound, plainCtr, hooks);
    }
    const std::string_view ours = found.text();
    if (ours == plainFound && mailCtr == plainCtr) return {};
    // When only the counts differ, this ends at the end of the text. It cannot exceed either
    // length, so the substr calls below stay in range.
    std::size_t at = 0;
    while (at < ours.size() && at < plainFound.size() && ours[at] == plainFound[at]) ++at;
    // Shows up to 40 bytes before the difference: at byte 100 the excerpt starts at 60, at byte 10
    // it starts at 0.
    const std::size_t from = at < 40 ? 0 : at - 40;
    std::ostringstream detail;
    detail << "addresses " << mailCtr << " (reference " << plainCtr << "), text differs at byte "
           << at << ":\n  engine:    ..." << ours.substr(from, 100) << "\n  reference: ..."
           << plainFound.substr(from, 100);
    return detail.str();
}

RunResult measure(const FamilyEntry& entry, std::size_t candidates, const RunOptions& options) {
    const auto family = entry.make({candidates, options.seed});
    NoHooks hooks;
    ResultsText found;
    std::int64_t mailCtr = 0;
    std::vector<std::string> kept;  // every line, for the reference
    bool check = candidates <= options.checkMax;

    std::string line;
    std::size_t untimed = 0;
    while (family->nextUntimedLine(line)) {
        scanLine(line, kSeparator, found, mailCtr, hooks);
        untimed += candidatesIn(line);
        if (untimed > options.checkMax) check = false;
        if (check) kept.push_back(line);
    }
    if (!check) kept.clear();

    RunResult result;
    result.outcome = RunResult::Outcome::Done;
    std::vector<std::string> block(kLinesPerBlock);
    while (result.candidates < candidates) {
        std::size_t lines = 0;
        std::uint64_t blockCandidates = 0;
        for (; lines < kLinesPerBlock && result.candidates + blockCandidates < candidates;
             ++lines) {
            family->nextLine(block[lines]);
            blockCandidates += candidatesIn(block[lines]);
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        for (std::size_t i = 0; i < lines; ++i) {
            scanLine(block[i], kSeparator, found, mailCtr, hooks);
        }
        result.scanSeconds += threadCpuSeconds() - cpuStart;
        result.wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.candidates += blockCandidates;
        if (check) kept.insert(kept.end(), block.begin(), block.begin() + lines);
        if (result.wallSeconds > options.budgetSeconds) {
            result.outcome = RunResult::Outcome::OverBudget;
            check = false;
            break;
        }
    }
    result.resultsBytes = found.text().size();
    if (check) {
        const auto start = std::chrono::steady_clock::now();
        result.detail = compareWithReference(kept, found, mailCtr);
        result.checkSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.check = result.detail.empty() ? RunResult::Check::Same : RunResult::Check::Mismatch;
    }
    return result;
}

RunResult failed(std::string why) {
    RunResult r;
    r.detail = std::move(why);
    return r;
}

// One result as text through the pipe: the numbers on the first line, the detail after.
std::string serialise(const RunResult& r) {
    std::ostringstream out;
    out.precision(9);
    out << static_cast<int>(r.outcome) << ' ' << r.candidates << ' ' << r.scanSeconds << ' '
        << r.wallSeconds << ' ' << r.checkSeconds << ' ' << r.resultsBytes << ' '
        << static_cast<int>(r.check) << '\n'
        << r.detail;
    return out.str();
}

// Reads the fields in the order serialise writes them, so the two must change together. Empty or
// cut numbers, as from a child that died early, give a failed result.
RunResult deserialise(const std::string& text) {
    RunResult r;
    std::istringstream in(text);
    int outcome = 0;
    int check = 0;
    if (!(in >> outcome >> r.candidates >> r.scanSeconds >> r.wallSeconds >> r.checkSeconds >>
          r.resultsBytes >> check)) {
        return failed("no result from the run");
    }
    r.outcome = static_cast<RunResult::Outcome>(outcome);
    r.check = static_cast<RunResult::Check>(check);
    // Skips the line break after the numbers; the detail may hold line breaks of its own and is
    // taken whole.
    in.ignore(1);
    r.detail.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// One write may take only part of the text, so it goes on from where the last one ended.
void writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

RunResult runFamily(const FamilyEntry& family, std::size_t candidates, const RunOptions& options) {
    int channel[2];
    if (pipe(channel) != 0) return failed("pipe failed");
    // Empties the stdio buffers so that the child does not inherit a copy of pending output.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return failed("fork failed");
    if (child == 0) {
        close(channel[0]);
        std::string text;
        try {
            text = serialise(measure(family, candidates, options));
        } catch (const std::exception& e) {
            text = serialise(failed(e.what()));
        }
        writeAll(channel[1], text);
        // Leaves without the exit handlers and static destructors that the child shares with its
        // parent.
        _exit(0);
    }
    // The parent's copy of the write end has to go, or read would not report the end of the data
    // when the child exits.
    close(channel[1]);

    // The child stops its scan at the budget; generating, the untimed lines and the
    // reference get as long again and a minute, then it is ended.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(options.budgetSeconds * 2 + 60);
    std::string text;
    bool killed = false;
    for (;;) {
        // Worked out anew on each pass, so data arriving in pieces does not extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{channel[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) == 0) {
            kill(child, SIGKILL);
            killed = true;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    rusage usage{};
    // Reaps the child and gives the resource usage of this child alone, not of all children so
    // far.
    wait4(child, &status, 0, &usage);

    RunResult result = deserialise(text);
    // Tested first, because a child ended by SIGKILL would otherwise count as crashed below.
    if (killed) {
        result.outcome = RunResult::Outcome::OverBudget;
        result.detail = "ended: no result within twice the budget and a minute";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.outcome = RunResult::Outcome::Failed;
        result.detail = "the run crashed";
    }
    result.requested = candidates;
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return result;
}

}  // namespace quarnel::bench
