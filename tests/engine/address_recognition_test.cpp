#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "scan/recognise/line_scan.h"
#include "tests/support/case_names.h"
#include "tests/support/recording_hooks.h"

namespace {

using quarnel::ResultsText;

struct LineCase {
    std::string line;
    std::string results;
};

std::string scanOne(const std::string& line, const std::string& sep = ",") {
    ResultsText found;
    std::int64_t mailCtr = 0;
    RecordingHooks hooks;
    EXPECT_FALSE(quarnel::scanLine(line, sep, found, mailCtr, hooks));
    return std::string(found.text());
}

// The line handed to a LineScan in pieces cut at the given places.
bool scanInPieces(std::string_view line, const std::vector<std::size_t>& cuts, ResultsText& found,
                  std::int64_t& mailCtr, RecordingHooks& hooks) {
    quarnel::LineScan scan(",", found, mailCtr, hooks);
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        if (scan.add(line.substr(from, cut - from))) return true;
        from = cut;
    }
    return scan.finish(line.substr(from));
}

// Ways to cut a line of size bytes: once at every place (the ends included, giving an empty
// piece), and into single bytes.
std::vector<std::vector<std::size_t>> cutsOf(std::size_t size) {
    std::vector<std::vector<std::size_t>> ways;
    for (std::size_t at = 0; at <= size; ++at) ways.push_back({at});
    std::vector<std::size_t> everyByte;
    for (std::size_t at = 1; at < size; ++at) everyByte.push_back(at);
    ways.push_back(everyByte);
    return ways;
}

class ScanLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScanLineCases, GivesTheResultsText) {
    EXPECT_EQ(scanOne(GetParam().line), GetParam().results) << "line: " << GetParam().line;
}

TEST_P(ScanLineCases, GivesTheSameResultsTextInPiecesCutAnywhere) {
    for (const std::vector<std::size_t>& cuts : cutsOf(GetParam().line.size())) {
        ResultsText found;
        std::int64_t mailCtr = 0;
        RecordingHooks hooks;
        EXPECT_FALSE(scanInPieces(GetParam().line, cuts, found, mailCtr, hooks));
        EXPECT_EQ(found.text(), GetParam().results)
            << "line: " << GetParam().line << ", first cut at " << cuts.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recognition, ScanLineCases,
    ::testing::Values(LineCase{"", ""}, LineCase{"@", ""}, LineCase{"a@b", "a@b"},
                      LineCase{"to: ab@cd.ef!", "ab@cd.ef"},         // ":", blank and "!" end runs
                      LineCase{"ab@cd.ef x@y.z", "ab@cd.ef,x@y.z"},  // a short rest still scanned
                      LineCase{"ab@cd.ef;gh@ij.kl", "ab@cd.ef,gh@ij.kl"},  // ";" parts two runs
                      LineCase{"<ab@cd.ef>", "ab@cd.ef"},                  // angle brackets
                      LineCase{"ab@cd\xC3\xA9"
                               "f.org",
                               "ab@cd"},  // non-ASCII ends the run
                      LineCase{"\xC3\xA9"
                               "ab@cd.ef",
                               "ab@cd.ef"},                    // ... on either side
                      LineCase{"x@y.abcd", "x@y"},             // four after the last dot: cut
                      LineCase{"ab@cd.efg", "ab@cd.efg"},      // three: kept
                      LineCase{"ab@cd.ef.ghijk", "ab@cd.ef"},  // a word joined by a dot
                      LineCase{"ab.cd@ef", "ab"},              // last dot before the "@"
                      LineCase{"a@.qqqq", "a@"},               // ends judged before the cut
                      LineCase{"a.b.c@d", "a.b.c@d"},          // three follow the last dot
                      LineCase{"ab@cd.ef.", ""},
                      LineCase{"-ab@cd.ef", ""},  // ends must be end characters
                      LineCase{"ab@cd.ef_", ""}, LineCase{"a@b@cd.ef", ""},  // two "@" in one run
                      LineCase{"x @ y", ""}, LineCase{"@a", ""}, LineCase{"a@", ""},
                      LineCase{"@@@@", ""}, LineCase{"12@34", "12@34"},
                      LineCase{"ab@cd.ef b@cd.ef AB@cd.ef",
                               "ab@cd.ef,AB@cd.ef"},                     // contained is duplicate
                      LineCase{"b@cd.ef ab@cd.ef", "b@cd.ef,ab@cd.ef"},  // containing is not
                      LineCase{"ab@cd.ghij ab@cd", "ab@cd"},             // dup test sees the cut
                      LineCase{"ab@cd.ef\tgh@ij.kl", "ab@cd.ef,gh@ij.kl"},
                      LineCase{std::string("a@b\0c@d", 7), "a@b,c@d"}),
    [](const auto& info) { return quarnel::testing::caseName(info.index, info.param.line); });

TEST(ScanLine, CrLfSeparatorAcrossLines) {
    ResultsText found;
    std::int64_t mailCtr = 0;
    RecordingHooks hooks;
    quarnel::scanLine("ab@cd.ef gh@ij.kl", "\r\n", found, mailCtr, hooks);
    quarnel::scanLine("mn@op.qr", "\r\n", found, mailCtr, hooks);
    EXPECT_EQ(found.text(), "ab@cd.ef\r\ngh@ij.kl\r\nmn@op.qr");
    EXPECT_EQ(mailCtr, 3);
}

// What the results text and the count hold on entry: the scan goes on from them, and a blank
// results text is replaced rather than joined with a separator.
TEST(ScanLine, GoesOnFromTheResultsAndCountOnEntry) {
    struct Case {
        std::string onEntry;
        std::int64_t mailCtr;
        std::string results;
        std::string candDone;
    };
    for (const Case& c : {Case{"ab@cd.ef", 5, "ab@cd.ef,gh@ij.kl", "candDone 6"},
                          Case{"   ", 0, "gh@ij.kl", "candDone 1"}}) {
        ResultsText found;
        found.assign(c.onEntry);
        std::int64_t mailCtr = c.mailCtr;
        RecordingHooks hooks;
        quarnel::scanLine("gh@ij.kl", ",", found, mailCtr, hooks);
        EXPECT_EQ(found.text(), c.results) << "on entry: \"" << c.onEntry << '"';
        EXPECT_EQ(hooks.events.at(2), c.candDone) << "on entry: \"" << c.onEntry << '"';
    }
}

struct HookCase {
    std::string line;
    std::vector<bool> stopAnswers;
    std::vector<std::string> events;
    bool stopped;
};

class ScanLineHookOrder : public ::testing::TestWithParam<HookCase> {};

TEST_P(ScanLineHookOrder, CallsTheHooksInOrder) {
    ResultsText found;
    std::int64_t mailCtr = 0;
    RecordingHooks hooks;
    hooks.stopAnswers = GetParam().stopAnswers;
    EXPECT_EQ(quarnel::scanLine(GetParam().line, ",", found, mailCtr, hooks), GetParam().stopped);
    EXPECT_EQ(hooks.events, GetParam().events);
}

TEST_P(ScanLineHookOrder, CallsTheSameHooksInPiecesCutAnywhere) {
    for (const std::vector<std::size_t>& cuts : cutsOf(GetParam().line.size())) {
        ResultsText found;
        std::int64_t mailCtr = 0;
        RecordingHooks hooks;
        hooks.stopAnswers = GetParam().stopAnswers;
        EXPECT_EQ(scanInPieces(GetParam().line, cuts, found, mailCtr, hooks), GetParam().stopped);
        EXPECT_EQ(hooks.events, GetParam().events)
            << "line: " << GetParam().line << ", first cut at " << cuts.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, ScanLineHookOrder,
    ::testing::Values(
        HookCase{"", {}, {"chkStop"}, false}, HookCase{"@", {}, {"chkStop"}, false},
        // back over "@", "b", "a"; forward over 8 characters; one yield after the candidate
        HookCase{"to: ab@cd.ef!",
                 {},
                 {"chkStop", "pump x11", "candDone 1", "pump x1", "chkStop"},
                 false},
        // the step from "a" to position 0 yields not
        HookCase{"a@b", {}, {"chkStop", "pump x4", "candDone 1", "pump x1", "chkStop"}, false},
        HookCase{"x @ y", {}, {"chkStop", "pump x2", "candDone 0", "pump x1", "chkStop"}, false},
        HookCase{"a@b c@d",
                 {false, true},
                 {"chkStop", "pump x4", "candDone 1", "pump x1", "chkStop"},
                 true},
        HookCase{"a@b", {true}, {"chkStop"}, true}),
    [](const auto& info) {
        return quarnel::testing::caseName(info.index,
                                          info.param.line + (info.param.stopped ? " stopped" : ""));
    });

TEST(ScanLine, HugeRunOfAddressCharactersYieldsInBatches) {
    std::string line(3'000'000, 'a');
    line[1'500'000] = '@';
    struct Batches : RecordingHooks {
        std::uint64_t largest = 0;
        void pumpEvents(std::uint64_t yields) override {
            largest = std::max(largest, yields);
            RecordingHooks::pumpEvents(yields);
        }
    } hooks;
    ResultsText found;
    std::int64_t mailCtr = 0;
    quarnel::scanLine(line, ",", found, mailCtr, hooks);
    EXPECT_EQ(found.text(), line);
    EXPECT_EQ(hooks.events[1], "pump x" + std::to_string(1'500'000 + 3'000'000));
    EXPECT_LE(hooks.largest, std::uint64_t{1} << 20);
}

}  // namespace
