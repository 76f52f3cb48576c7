#include "file_slots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scan_failure.h"

#if __has_include(<sys/stat.h>) && !defined(_WIN32)
#include <sys/stat.h>
#define QUARNEL_HAS_MKFIFO 1
#endif

namespace {

namespace fs = std::filesystem;
using quarnel::FileSlots;
using quarnel::ScanFailure;

// A fresh folder per test holding one small file, "two.txt".
class FileSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(::testing::TempDir()) / (std::string("quarnel_slots_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "two.txt", std::ios::binary) << "first\r\nsecond";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string pathOf(const std::string& name) const { return (dir_ / name).string(); }

    // The failure number and description of opening path into slot 1, or 0 and "".
    static std::pair<int, std::string> openFailure(const std::string& path) {
        FileSlots slots;
        try {
            slots.open(FileSlots::kScanSlot, path);
        } catch (const ScanFailure& failure) {
            EXPECT_FALSE(slots.isOpen(FileSlots::kScanSlot));
            return {failure.number(), failure.description()};
        }
        return {0, ""};
    }

    fs::path dir_;
};

std::vector<std::string> readAll(FileSlots& slots, int slot) {
    std::vector<std::string> lines;
    const auto reader = slots.reader(slot);
    while (!reader->atEnd()) lines.emplace_back(reader->readLine());
    return lines;
}

TEST_F(FileSlotsTest, OpensAndReadsAFile) {
    FileSlots slots;
    slots.open(FileSlots::kCountSlot, pathOf("two.txt"));
    EXPECT_TRUE(slots.isOpen(FileSlots::kCountSlot));
    EXPECT_FALSE(slots.isOpen(FileSlots::kScanSlot));
    EXPECT_EQ(readAll(slots, FileSlots::kCountSlot), (std::vector<std::string>{"first", "second"}));
    slots.close(FileSlots::kCountSlot);
    EXPECT_FALSE(slots.isOpen(FileSlots::kCountSlot));
}

TEST_F(FileSlotsTest, TakesTheNameAsUtf8Bytes) {
    const std::string name = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.txt";
    std::ofstream(dir_ / fs::path(std::u8string(name.begin(), name.end()))) << "x@y.z\n";
    FileSlots slots;
    slots.open(FileSlots::kScanSlot, dir_.string() + "/" + name);
    EXPECT_EQ(readAll(slots, FileSlots::kScanSlot), std::vector<std::string>{"x@y.z"});
}

TEST_F(FileSlotsTest, OpeningFailuresCarryTheirNumberAndDescription) {
    fs::create_directory(dir_ / "folder");
    const std::string tooLong(5000, 'n');
    struct Case {
        std::string path;
        int number;
        std::string description;
    };
    const std::vector<Case> cases = {
        {pathOf("missing.txt"), 53, "File not found"},
        {pathOf("two.txt "), 53, "File not found"},  // the name is taken unchanged
        {pathOf("no_folder/two.txt"), 76, "Path not found"},
        {pathOf("two.txt/inner.txt"), 76, "Path not found"},
        {pathOf("folder"), 75, "Path/File access error"},
        {"", 52, "Bad file name or number"},
        {pathOf("two.txt") + std::string(1, '\0') + "x", 52, "Bad file name or number"},
        {pathOf(tooLong), 52, "Bad file name or number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openFailure(c.path), std::make_pair(c.number, c.description))
            << "path: " << c.path;
    }
}

TEST_F(FileSlotsTest, RefusesDevicesAndPipesWithoutBlocking) {
    std::vector<std::string> specials;
    if (fs::is_character_file("/dev/null")) specials.push_back("/dev/null");
#ifdef QUARNEL_HAS_MKFIFO
    // Nobody ever writes to this pipe: opening it for reading would wait forever.
    ASSERT_EQ(mkfifo(pathOf("pipe").c_str(), 0600), 0);
    specials.push_back(pathOf("pipe"));
#endif
    if (specials.empty()) GTEST_SKIP() << "no device or pipe on this system";
    for (const std::string& path : specials) {
        EXPECT_EQ(openFailure(path).first, 75) << path;
    }
}

TEST_F(FileSlotsTest, OpeningIntoAnOccupiedSlotIsFailure55AndKeepsItsFile) {
    FileSlots slots;
    slots.open(FileSlots::kScanSlot, pathOf("two.txt"));
    const auto held = slots.reader(FileSlots::kScanSlot);
    try {
        slots.open(FileSlots::kScanSlot, pathOf("missing.txt"));  // 55 wins over 53
        FAIL() << "second open succeeded";
    } catch (const ScanFailure& failure) {
        EXPECT_EQ(failure.number(), 55);
        EXPECT_EQ(failure.description(), "File already open");
    }
    EXPECT_EQ(slots.reader(FileSlots::kScanSlot), held);
}

TEST_F(FileSlotsTest, ReadingAnEmptySlotIsFailure52AndClosingItIsNoFailure) {
    FileSlots slots;
    EXPECT_NO_THROW(slots.close(FileSlots::kScanSlot));
    for (const int slot : {FileSlots::kScanSlot, 0, 3}) {
        try {
            (void)slots.reader(slot);
            ADD_FAILURE() << "slot " << slot << " gave a reader";
        } catch (const ScanFailure& failure) {
            EXPECT_EQ(failure.number(), 52) << "slot " << slot;
        }
    }
}

TEST_F(FileSlotsTest, AReaderOutlivesTheCloseOfItsSlot) {
    FileSlots slots;
    slots.open(FileSlots::kScanSlot, pathOf("two.txt"));
    const auto reader = slots.reader(FileSlots::kScanSlot);
    const std::string_view first = reader->readLine();
    slots.close(FileSlots::kScanSlot);
    EXPECT_EQ(first, "first");
    EXPECT_EQ(reader->readLine(), "second");
    EXPECT_THROW((void)slots.reader(FileSlots::kScanSlot), ScanFailure);
}

TEST_F(FileSlotsTest, CallsBackAfterEveryBlockRead) {
    std::string big(3 * quarnel::LineReader::kDefaultBlockSize + 10, 'a');
    std::ofstream(dir_ / "big.txt", std::ios::binary) << big;
    FileSlots slots;
    int blocks = 0;
    slots.open(FileSlots::kCountSlot, pathOf("big.txt"), [&] { ++blocks; });
    const auto reader = slots.reader(FileSlots::kCountSlot);
    while (!reader->atEnd()) reader->skipLine();
    EXPECT_EQ(blocks, 4);
}

TEST_F(FileSlotsTest, OpensThroughTheOpenerItIsGiven) {
    FileSlots slots;
    slots.setOpener(
        [](const std::string&) -> std::unique_ptr<quarnel::ByteSource> { throw ScanFailure(70); });
    try {
        slots.open(FileSlots::kScanSlot, pathOf("two.txt"));
        FAIL() << "the opener was not used";
    } catch (const ScanFailure& failure) {
        EXPECT_EQ(failure.number(), 70);
        EXPECT_EQ(failure.description(), "Permission denied");
    }
    EXPECT_FALSE(slots.isOpen(FileSlots::kScanSlot));
}

}  // namespace
