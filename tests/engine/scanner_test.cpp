#include "scan/run/scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "scan/read/scan_failure.h"
#include "tests/support/case_names.h"
#include "tests/support/file_slots_under_test.h"
#include "tests/support/idle_checks.h"
#include "tests/support/memory_source.h"
#include "tests/support/own_temp_path.h"
#include "tests/support/platform_paths.h"
#include "tests/support/reading_under_test.h"
#include "tests/support/recording_surface.h"

namespace {

using quarnel::Failure;
using quarnel::FileSlots;
using quarnel::ScanFailure;
using quarnel::Scanner;
using quarnel::testing::isOpen;
using quarnel::testing::MemorySource;
using quarnel::testing::SettableFileSlots;
using Calls = std::vector<std::string>;

// one.txt: 4 lines holding ab@cd.ef, x@y.z, ab@cd.ef again and q@r.st. Line 1 makes the
// yields 1 to 12 (3 walking back, 8 forward, 1 after the candidate), line 2 none, so yield
// 13 is the first of line 3.
// two.txt: 2 lines, CR LF ended, holding mn@op.qr and ab@cd.ef.
std::string fixture(const std::string& name) {
    return std::string(QUARNEL_TEST_DATA) + "/run/" + name;
}

const std::string kOneResults = "ab@cd.ef,x@y.z,q@r.st";
const std::string kStopCaption = "setCaption(\"Click here to stop the scan\")";
const std::string kStartCaption = "setCaption(\"Click here to start the scan\")";

std::string title(int count) {
    return "setTitle(\"Scanning...  " + std::to_string(count) + " mail(s) found\")";
}

Calls failureCalls(const std::string& message) {
    return {
        RecordingSurface::messageCall("togbn called by error", "", quarnel::BoxIcon::None),
        kStartCaption,
        "setRunState(\"stop\")",
        "setTitle(\"Quarnel's Email Extractor\")",
        "setProgressShown(false)",
        "setStatus(\"Done \")",
        RecordingSurface::messageCall(message, "Error encountered", quarnel::BoxIcon::Critical)};
}

// The two boxes of failureCalls alone.
Calls failureBoxes(const std::string& message) {
    const Calls calls = failureCalls(message);
    return {calls.front(), calls.back()};
}

Calls lastCalls(const Calls& calls, std::size_t n) {
    return Calls(calls.end() - static_cast<std::ptrdiff_t>(std::min(n, calls.size())), calls.end());
}

// A file of the test's own (ownTempPath), removed when the test ends.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& content)
        : file_(quarnel::testing::ownTempPath(name)), path_(utf8(file_)) {
        std::ofstream(file_, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove(file_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // The path as the engine is given it.
    const std::string& path() const { return path_; }

private:
    std::filesystem::path file_;
    std::string path_;
};

// ab@cd.ef on line 1, then 5000 lines without "@". The scan steps over such lines together
// and offers the window one turn after them, with the line counter at 5001.
std::string addressThenPlainLines() {
    std::string text = "ab@cd.ef\n";
    for (int i = 0; i < 5000; ++i) text += "no address on this line\n";
    return text;
}

class ScannerTest : public ::testing::Test {
protected:
    ScannerTest() { useRealFiles(); }

    // Opens the files named, and notes each name in opened.
    void useRealFiles() {
        slots.setOpener([this](const std::string& path) {
            opened.push_back(path);
            return quarnel::openFileSource(path);
        });
    }

    // The start/stop command as a click on the scan button.
    void click() { scanner.startStop(); }
    void clickWith(const std::string& source) {
        surface.source = source;
        click();
    }

    // A start from inside the run: the user clicks stop, puts source in the field and clicks
    // start.
    std::function<void()> nestedStart(const std::string& source) {
        return [this, source] {
            surface.source = source;
            click();
            click();
        };
    }

    // Runs action at the first offer made once the line counter shows line, which is a turn
    // between lines; false when no offer came there.
    std::shared_ptr<bool> atOfferAfterLine(const std::string& line, std::function<void()> action) {
        auto done = std::make_shared<bool>(false);
        for (std::uint64_t offer = surface.offers + 1; offer <= surface.offers + 20; ++offer) {
            surface.onOffer(offer, [this, line, action, done] {
                if (*done || surface.status != line) return;
                *done = true;
                action();
            });
        }
        return done;
    }

    void expectIdleAfterRun(const std::string& summary) {
        expectIdleWindow(surface, slots, scanner, summary);
    }

    RecordingSurface surface;
    SettableFileSlots slots;
    Scanner scanner{surface, slots, quarnel::testing::readingUnderTest()};
    std::vector<std::string> opened;
};

// A table of cases for ScannerTest, each with a name of its own.
template <typename Case>
class ScannerCases : public ScannerTest, public ::testing::WithParamInterface<Case> {};

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return quarnel::testing::caseName(info.index, info.param.name);
}

TEST_F(ScannerTest, OneFileRunWritesTheWindowInOrder) {
    clickWith(fixture("one.txt"));

    const Calls expected = {kStopCaption,
                            "setRunState(\"start\")",
                            "setResults(\"\")",
                            "setResults(\"\")",
                            "setProgressShown(true)",
                            "setProgressMaximum(4)",
                            "setProgressValue(1)",
                            "setStatus(\"1\")",
                            title(1),
                            "setProgressValue(2)",
                            "setStatus(\"2\")",
                            "setProgressValue(3)",
                            "setStatus(\"3\")",
                            title(2),
                            title(2),  // ab@cd.ef again: a candidate, but a duplicate
                            "setProgressValue(4)",
                            "setStatus(\"4\")",
                            title(3),
                            "setResults(\"" + kOneResults + "\")",
                            kStartCaption,
                            "setRunState(\"stop\")",
                            "setTitle(\"Quarnel's Email Extractor\")",
                            "setProgressShown(false)",
                            "setStatus(\" 1 file(s) scanned.  3 mail(s) found\")"};
    EXPECT_EQ(surface.writes(), expected);
    EXPECT_EQ(scanner.foundMails().text(), kOneResults);
    expectIdleAfterRun(" 1 file(s) scanned.  3 mail(s) found");
}

TEST_F(ScannerTest, LineBreakSeparatorWhenCommaIsNotSelected) {
    surface.comma = false;
    clickWith(fixture("one.txt"));
    EXPECT_EQ(surface.results, "ab@cd.ef\r\nx@y.z\r\nq@r.st");
}

TEST_F(ScannerTest, TwoFilesCountOnAcrossFiles) {
    clickWith(fixture("one.txt") + "," + fixture("two.txt"));

    EXPECT_EQ(surface.argsOf("setResults"),
              (Calls{"", "", kOneResults, kOneResults + ",mn@op.qr"}));
    EXPECT_EQ(surface.argsOf("setProgressMaximum"), (Calls{"4", "2"}));
    EXPECT_EQ(surface.argsOf("setStatus"),
              (Calls{"1", "2", "3", "4", "1", "2", " 2 file(s) scanned.  4 mail(s) found"}));
    // The second file's titles go on from the first's count: mn@op.qr is the 4th address,
    // its ab@cd.ef a duplicate of the first file's.
    EXPECT_EQ(lastCalls(surface.argsOf("setTitle"), 3),
              (Calls{"Scanning...  4 mail(s) found", "Scanning...  4 mail(s) found",
                     "Quarnel's Email Extractor"}));
    expectIdleAfterRun(" 2 file(s) scanned.  4 mail(s) found");
}

TEST_F(ScannerTest, StopDuringTheFirstOfThreeFilesEndsAfterIt) {
    // A click at the first yield: the candidate being walked is still judged and added.
    surface.onPump(1, [this] {
        click();
        EXPECT_EQ(surface.caption, "Click here to start the scan");
    });
    clickWith(fixture("one.txt") + "," + fixture("two.txt") + "," + fixture("two.txt"));

    EXPECT_EQ(opened, (Calls{fixture("one.txt"), fixture("one.txt")}));
    EXPECT_EQ(surface.results, "ab@cd.ef");
    EXPECT_EQ(surface.argsOf("setTitle"),
              (Calls{"Scanning...  1 mail(s) found", "Quarnel's Email Extractor"}));
    EXPECT_TRUE(surface.messages().empty());
    expectIdleAfterRun(" 3 file(s) scanned.  1 mail(s) found");
}

TEST_F(ScannerTest, MissingSecondFileGoesThroughTheFailurePath) {
    clickWith(fixture("one.txt") + "," + fixture("missing.txt"));

    Calls expected = failureCalls("File not found53");
    expected.insert(expected.begin(), "setProgressShown(true)");  // the second counting pass
    EXPECT_EQ(lastCalls(surface.writes(), expected.size()), expected);
    EXPECT_EQ(surface.results, kOneResults);
    EXPECT_EQ(surface.state, "stop");
    EXPECT_FALSE(isOpen(slots, FileSlots::kScanSlot));
    EXPECT_FALSE(isOpen(slots, FileSlots::kCountSlot));
    EXPECT_FALSE(scanner.running());
}

struct UnopenableCase {
    std::string name;
    std::string source;
    std::string message;
};

using UnopenableEntry = ScannerCases<UnopenableCase>;

TEST_P(UnopenableEntry, IsReportedWithItsNumber) {
    clickWith(GetParam().source);
    EXPECT_EQ(lastCalls(surface.writes(), 7), failureCalls(GetParam().message));
    EXPECT_EQ(surface.results, "");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UnopenableEntry,
    ::testing::Values(
        UnopenableCase{"missing file", fixture("missing.txt"), "File not found53"},
        UnopenableCase{"missing folder", fixture("no_folder/one.txt"), "Path not found76"},
        UnopenableCase{"folder", std::string(QUARNEL_TEST_DATA) + "/run",
                       "Path/File access error75"},
        UnopenableCase{"empty first entry", "," + fixture("one.txt"), "Bad file name or number52"}),
    caseName<UnopenableCase>);

struct FaultCase {
    std::string name;
    int faultyOpen;  // 1: the counting pass, 2: the scan
    std::function<void()> fault;
    std::string message;
};

using FaultWhileReading = ScannerCases<FaultCase>;

TEST_P(FaultWhileReading, GoesThroughTheFailurePath) {
    int opens = 0;
    slots.setOpener([&](const std::string&) {
        std::function<void()> fault = [] {};
        if (++opens == GetParam().faultyOpen) fault = GetParam().fault;
        // The second line is cut by the fault.
        return std::make_unique<MemorySource>("ab@cd.ef\nxy@", SIZE_MAX, fault);
    });
    clickWith("faulty.txt");
    EXPECT_EQ(lastCalls(surface.writes(), 7), failureCalls(GetParam().message));
    // The file never finished: the box keeps what it showed; the results what was found.
    EXPECT_EQ(surface.results, "");
    EXPECT_EQ(scanner.foundMails().text(), GetParam().faultyOpen == 2 ? "ab@cd.ef" : "");
    EXPECT_FALSE(isOpen(slots, FileSlots::kScanSlot));
    EXPECT_FALSE(isOpen(slots, FileSlots::kCountSlot));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultWhileReading,
    ::testing::Values(
        FaultCase{"read error", 2, [] { throw ScanFailure(Failure::DeviceIoError); },
                  "Device I/O error57"},
        FaultCase{"read error while counting", 1, [] { throw ScanFailure(Failure::DeviceIoError); },
                  "Device I/O error57"},
        FaultCase{"out of memory", 2, [] { throw std::bad_alloc(); }, "Out of memory7"},
        FaultCase{"unexpected exception", 2, [] { throw std::logic_error("bug"); },
                  "Internal error51"}),
    caseName<FaultCase>);

TEST_F(ScannerTest, PermissionDeniedAtOpening) {
    slots.setOpener([](const std::string&) -> std::unique_ptr<quarnel::ByteSource> {
        throw ScanFailure(Failure::PermissionDenied);
    });
    clickWith(fixture("one.txt"));
    EXPECT_EQ(lastCalls(surface.writes(), 7), failureCalls("Permission denied70"));
}

TEST_F(ScannerTest, RunAfterAFailedCountingPassStartsNormally) {
    slots.setOpener([](const std::string& path) -> std::unique_ptr<quarnel::ByteSource> {
        if (path != "faulty.txt") return quarnel::openFileSource(path);
        return std::make_unique<MemorySource>("a\n", SIZE_MAX,
                                              [] { throw ScanFailure(Failure::DeviceIoError); });
    });
    clickWith("faulty.txt");
    ASSERT_EQ(surface.status, "Done ");

    clickWith(fixture("one.txt"));
    EXPECT_EQ(surface.results, kOneResults);
    expectIdleAfterRun(" 1 file(s) scanned.  3 mail(s) found");
}

struct BlankLastCase {
    std::string name;
    std::string source;
};

using BlankLastEntry = ScannerCases<BlankLastCase>;

TEST_P(BlankLastEntry, ScansNothingAndReturnsTheButtonToIdle) {
    surface.status = "before";
    clickWith(GetParam().source);
    EXPECT_EQ(surface.writes(),
              (Calls{kStopCaption, "setRunState(\"start\")", "setResults(\"\")", "setResults(\"\")",
                     kStartCaption, "setRunState(\"stop\")"}));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(surface.status, "before");

    clickWith(fixture("one.txt"));  // the next click starts a run
    EXPECT_EQ(surface.results, kOneResults);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BlankLastEntry,
    ::testing::Values(BlankLastCase{"empty", ""}, BlankLastCase{"blanks", "   "},
                      BlankLastCase{"trailing comma",
                                    fixture("one.txt") + "," + fixture("two.txt") + ","}),
    caseName<BlankLastCase>);

struct NestedCase {
    std::string name;
    std::string nestedSource;
    Calls maxima;
};

using TwoClicksAtOneYield = ScannerCases<NestedCase>;

TEST_P(TwoClicksAtOneYield, RestartSilentlyWithEmptiedResults) {
    surface.onPump(13, [this] {
        EXPECT_EQ(surface.status, "3");
        EXPECT_TRUE(scanner.running());
        surface.source = GetParam().nestedSource;
        click();
        click();
        EXPECT_EQ(surface.state, "start");
        EXPECT_EQ(surface.caption, "Click here to stop the scan");
    });
    clickWith(fixture("one.txt"));

    EXPECT_TRUE(surface.messages().empty());
    EXPECT_EQ(surface.argsOf("setProgressMaximum"), GetParam().maxima);
    // Emptied at the second click; ab@cd.ef is no duplicate any more. The count goes on.
    EXPECT_EQ(surface.results, "x@y.z,ab@cd.ef,q@r.st");
    expectIdleAfterRun(" 1 file(s) scanned.  4 mail(s) found");
}

INSTANTIATE_TEST_SUITE_P(
    NestedSources, TwoClicksAtOneYield,
    ::testing::Values(
        // The nested start's counting pass works, its slot 1 is taken (55).
        NestedCase{"file", fixture("one.txt"), {"4", "4"}},
        // A blank last entry: the nested start ends at once and leaves the word alone.
        NestedCase{"blank entry", "  ", {"4"}}),
    caseName<NestedCase>);

// The same restart at a turn between lines, where no candidate is being walked: the outer run
// goes on with the lines after the turn, its results emptied and its count kept.
TEST_F(ScannerTest, TwoClicksAtATurnBetweenLinesRestartSilentlyWithEmptiedResults) {
    const TempFile first("restart_between_lines.txt", addressThenPlainLines() + "x@y.z\n");
    const auto clicked = atOfferAfterLine("5001", nestedStart(fixture("one.txt")));
    clickWith(first.path());

    ASSERT_TRUE(*clicked);
    EXPECT_EQ(surface.state, "stop");
    EXPECT_TRUE(surface.messages().empty());
    EXPECT_EQ(surface.argsOf("setProgressMaximum"), (Calls{"5002", "4"}));
    EXPECT_EQ(surface.results, "x@y.z");
    expectIdleAfterRun(" 1 file(s) scanned.  2 mail(s) found");
}

// A restart inside the first of two files hands the outer run the new list: its second file
// is the new list's second entry.
TEST_F(ScannerTest, TwoClicksInTheFirstOfTwoFilesGoOnWithTheNewList) {
    surface.onPump(13, nestedStart(fixture("two.txt") + "," + fixture("one.txt")));
    clickWith(fixture("one.txt") + "," + fixture("two.txt"));

    EXPECT_TRUE(surface.messages().empty());
    // The outer counting pass, the nested one (whose scan finds slot 1 taken), the outer's
    // counting pass of its second file.
    EXPECT_EQ(surface.argsOf("setProgressMaximum"), (Calls{"4", "2", "4"}));
    EXPECT_EQ(opened, (Calls{fixture("one.txt"), fixture("one.txt"), fixture("two.txt"),
                             fixture("one.txt"), fixture("one.txt")}));
    EXPECT_EQ(surface.results, "x@y.z,ab@cd.ef,q@r.st");
    expectIdleAfterRun(" 2 file(s) scanned.  4 mail(s) found");
}

TEST_F(ScannerTest, NestedStartWhoseEntryIsMissingClosesTheActiveFileAndEndsTheRun) {
    surface.onPump(13, nestedStart(fixture("missing.txt")));
    clickWith(fixture("one.txt"));

    EXPECT_EQ(surface.messages(), failureBoxes("File not found53"));
    // The candidate walked at the yield is judged against the emptied results; then the run
    // sees "stop" and ends after this file.
    EXPECT_EQ(surface.results, "x@y.z");
    expectIdleAfterRun(" 1 file(s) scanned.  2 mail(s) found");
}

TEST_F(ScannerTest, NestedStartWhoseEntryIsMissingAtATurnBetweenLinesEndsTheRunQuietly) {
    const TempFile first("nested_between_lines.txt", addressThenPlainLines() + "x@y.z\n");
    const auto clicked = atOfferAfterLine("5001", nestedStart(fixture("missing.txt")));
    clickWith(first.path());

    ASSERT_TRUE(*clicked);
    // Only the nested start's two boxes: the run ends at its next stop test, before line
    // 5002, as its failure path left the word at "stop".
    EXPECT_EQ(surface.messages(), failureBoxes("File not found53"));
    EXPECT_EQ(surface.results, "");
    expectIdleAfterRun(" 1 file(s) scanned.  1 mail(s) found");
}

TEST_F(ScannerTest, NestedStartWithAShorterListMakesTheNextEntryOutOfRange) {
    surface.onPump(13, nestedStart(fixture("one.txt")));
    clickWith(fixture("one.txt") + "," + fixture("two.txt"));

    EXPECT_EQ(lastCalls(surface.writes(), 7), failureCalls("Subscript out of range9"));
    EXPECT_EQ(surface.results, "x@y.z,ab@cd.ef,q@r.st");
}

TEST_F(ScannerTest, StopOfferedBetweenLinesIsSeenAtTheNextLine) {
    // Lines without "@" over several blocks: the scan itself never yields, only the offers
    // between lines do.
    constexpr int kLines = 100000;
    std::string lines;
    for (int i = 0; i < kLines; ++i) lines += "no address on this line\n";
    const TempFile file("many_lines.txt", lines);
    bool offeredWhileCounting = false;
    bool clicked = false;
    surface.onPump(1, [] { FAIL() << "no candidate, so no yield"; });
    surface.onOffer(1,
                    [&] { offeredWhileCounting = surface.argsOf("setProgressMaximum").empty(); });
    // The first offer after the scan has read lines stops it.
    for (std::uint64_t offer = 2; offer < 20; ++offer) {
        surface.onOffer(offer, [&] {
            if (clicked || surface.argsOf("setStatus").empty()) return;
            clicked = true;
            click();
        });
    }
    clickWith(file.path());

    EXPECT_TRUE(offeredWhileCounting);
    const int lastLine = std::stoi(surface.argsOf("setStatus").rbegin()[1]);
    EXPECT_GT(lastLine, 1);
    EXPECT_LT(lastLine, kLines);
    expectIdleAfterRun(" 1 file(s) scanned.  0 mail(s) found");
}

struct LaterEntriesCase {
    std::string name;
    std::string rest;  // the entries after the first
    std::string summary;
};

using StopAtTheVeryEndOfAFile = ScannerCases<LaterEntriesCase>;

TEST_P(StopAtTheVeryEndOfAFile, EndsTheRunAfterThatFile) {
    const TempFile first("plain_tail.txt", addressThenPlainLines());
    const auto stopped = atOfferAfterLine("5001", [this] { click(); });
    clickWith(first.path() + "," + GetParam().rest);

    ASSERT_TRUE(*stopped) << "no turn after the last line";
    EXPECT_EQ(opened, (Calls{first.path(), first.path()}));
    EXPECT_EQ(surface.results, "ab@cd.ef");
    EXPECT_TRUE(surface.messages().empty());
    expectIdleAfterRun(GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(
    LaterEntries, StopAtTheVeryEndOfAFile,
    ::testing::Values(LaterEntriesCase{"two files", fixture("two.txt") + "," + fixture("two.txt"),
                                       " 3 file(s) scanned.  1 mail(s) found"},
                      // Never opened, so never a failure.
                      LaterEntriesCase{"missing file", fixture("missing.txt"),
                                       " 2 file(s) scanned.  1 mail(s) found"}),
    caseName<LaterEntriesCase>);

// A candidate far longer than what the reader thread hands over at once is judged whole, and
// its repeat is found.
TEST_F(ScannerTest, CandidateLongerThanAHandOverIsJudgedWhole) {
    const std::string address = std::string(300000, 'a') + "@b.cd";
    const TempFile file("quarnel_long_candidate.txt", address + " " + address + "\nx@y.z\n");
    clickWith(file.path());

    EXPECT_EQ(surface.results, address + ",x@y.z");
    EXPECT_EQ(surface.argsOf("setTitle"),
              (Calls{"Scanning...  1 mail(s) found", "Scanning...  1 mail(s) found",
                     "Scanning...  2 mail(s) found", "Quarnel's Email Extractor"}));
    expectIdleAfterRun(" 1 file(s) scanned.  2 mail(s) found");
}

// A byte source that counts the blocks read from it.
class CountingSource final : public quarnel::ByteSource {
public:
    CountingSource(std::string bytes, int& reads) : inner_(std::move(bytes)), reads_(reads) {}

    std::size_t read(char* buffer, std::size_t size) override {
        ++reads_;
        return inner_.read(buffer, size);
    }

private:
    MemorySource inner_;
    int& reads_;
};

// However far the file goes on, a stop ends its reading: what is read ahead is bounded by what
// the run's thread has yet to take, a few blocks of short address lines at most.
TEST_F(ScannerTest, StopEndsTheReadingOfTheFile) {
    constexpr std::size_t kBlocks = 16;
    std::string lines;
    while (lines.size() < kBlocks * quarnel::LineReader::kDefaultBlockSize) lines += "a@b.cd\n";
    int opens = 0;
    int scanReads = 0;
    int countReads = 0;
    slots.setOpener([&](const std::string&) {
        return std::make_unique<CountingSource>(lines, ++opens == 1 ? countReads : scanReads);
    });
    surface.onPump(1, [this] { click(); });
    clickWith("many_lines.txt");

    EXPECT_EQ(surface.results, "a@b.cd");
    EXPECT_GT(countReads, static_cast<int>(kBlocks));
    EXPECT_LE(scanReads, 3);
    expectIdleAfterRun(" 1 file(s) scanned.  1 mail(s) found");
}

}  // namespace
