#include "scan/run/scan_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/read/scan_failure.h"
#include "tests/support/case_names.h"
#include "tests/support/scan_list_entries.h"

namespace {

using quarnel::ScanList;
using quarnel::testing::entriesOf;

struct ListCase {
    std::string fileList;
    std::vector<std::string> entries;
};

class FileNamesFromSourceText : public ::testing::TestWithParam<ListCase> {};

TEST_P(FileNamesFromSourceText, CutsTheExpectedEntries) {
    ScanList fileNames;
    quarnel::addFileNamesToArray(GetParam().fileList, fileNames);
    EXPECT_EQ(entriesOf(fileNames), GetParam().entries)
        << "source: [" << GetParam().fileList << "]";
}

// The index keeps test names unique when the text has no letters or digits: "" becomes "00" and "
// " becomes "01".
INSTANTIATE_TEST_SUITE_P(
    SourceTexts, FileNamesFromSourceText,
    ::testing::Values(ListCase{"", {""}}, ListCase{"   ", {""}},
                      ListCase{"  a b.txt  ", {"a b.txt"}},  // one path: spaces trimmed, inner kept
                      ListCase{"\ta.txt\t ", {"\ta.txt\t"}},   // only spaces are trimmed
                      ListCase{"a, b ,c", {"a", " b ", "c"}},  // with commas nothing is trimmed
                      ListCase{"a,", {"a", ""}},               // trailing comma: empty last entry
                      ListCase{",a", {"", "a"}}, ListCase{"a,,b", {"a", "", "b"}},
                      ListCase{",", {"", ""}}, ListCase{" , ", {" ", " "}},
                      ListCase{"C:\\my,file.txt",
                               {"C:\\my", "file.txt"}},  // a comma always separates
                      ListCase{"\xC3\xA9t\xC3\xA9.txt,b", {"\xC3\xA9t\xC3\xA9.txt", "b"}}),
    [](const auto& info) { return quarnel::testing::caseName(info.index, info.param.fileList); });

TEST(ScanList, RebuildingDropsEveryEntryOfTheLongerList) {
    ScanList fileNames;
    quarnel::addFileNamesToArray("a,b,c,d", fileNames);
    quarnel::addFileNamesToArray("e", fileNames);
    EXPECT_EQ(entriesOf(fileNames), std::vector<std::string>{"e"});
}

TEST(ScanList, EntriesAreNumberedFromOneAndOthersAreOutOfRange) {
    ScanList fileNames;
    quarnel::addFileNamesToArray("a,b", fileNames);
    EXPECT_EQ(fileNames.entry(1), "a");
    EXPECT_EQ(fileNames.entry(2), "b");
    for (const std::size_t missing : {0, 3}) {
        try {
            (void)fileNames.entry(missing);
            ADD_FAILURE() << "entry " << missing << " should not exist";
        } catch (const quarnel::ScanFailure& failure) {
            EXPECT_EQ(static_cast<int>(failure.failure()), 9);
            EXPECT_EQ(failure.description(), "Subscript out of range");
        }
    }
}

}  // namespace
