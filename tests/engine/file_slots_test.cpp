#include "scan/run/file_slots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scan/read/scan_failure.h"
#include "tests/support/fifo.h"
#include "tests/support/file_slots_under_test.h"
#include "tests/support/folder_test.h"
#include "tests/support/platform_paths.h"
#include "tests/support/whole_lines.h"
#include "tests/support/windows_api.h"

namespace {

namespace fs = std::filesystem;
using quarnel::FileSlots;
using quarnel::ScanFailure;
using quarnel::testing::isOpen;
using quarnel::testing::readLine;
using quarnel::testing::skipLine;

// A fresh folder per test holding one small file, "two.txt".
class FileSlotsTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        std::ofstream(dir_ / "two.txt", std::ios::binary) << "first\r\nsecond";
    }
    // The failure number and description of opening path into slot 1, or 0 and "".
    static std::pair<int, std::string> openFailure(const std::string& path) {
        FileSlots slots;
        try {
            slots.open(FileSlots::kScanSlot, path, nullptr);
        } catch (const ScanFailure& failure) {
            EXPECT_FALSE(isOpen(slots, FileSlots::kScanSlot));
            return {static_cast<int>(failure.failure()), failure.description()};
        }
        return {0, ""};
    }
};

std::vector<std::string> readAll(FileSlots& slots, int slot) {
    std::vector<std::string> lines;
    const auto reader = slots.reader(slot);
    while (!reader->atEnd()) lines.emplace_back(readLine(*reader));
    return lines;
}

TEST_F(FileSlotsTest, OpensAndReadsAFile) {
    FileSlots slots;
    slots.open(FileSlots::kCountSlot, pathOf("two.txt"), nullptr);
    EXPECT_TRUE(isOpen(slots, FileSlots::kCountSlot));
    EXPECT_FALSE(isOpen(slots, FileSlots::kScanSlot));
    EXPECT_EQ(readAll(slots, FileSlots::kCountSlot), (std::vector<std::string>{"first", "second"}));
    slots.close(FileSlots::kCountSlot);
    EXPECT_FALSE(isOpen(slots, FileSlots::kCountSlot));
}

TEST_F(FileSlotsTest, TakesTheNameAsUtf8Bytes) {
    const std::vector<std::string> names = {
        bytesOf(u8"été €.txt"),       bytesOf(u8"Überweisung €.txt"),
        bytesOf(u8"受信箱/mail.txt"), bytesOf(u8"受信箱/メール.txt"),
        bytesOf(u8"📧 post.txt"),  // outside the 16-bit range: two UTF-16 units
    };
    fs::create_directory(dir_ / u8"受信箱");
    for (const std::string& name : names) {
        std::ofstream(dir_ / fromUtf8(name), std::ios::binary) << "x@y.z\n";
        FileSlots slots;
        ASSERT_NO_THROW(slots.open(FileSlots::kScanSlot, pathOf(name), nullptr)) << pathOf(name);
        EXPECT_EQ(readAll(slots, FileSlots::kScanSlot), std::vector<std::string>{"x@y.z"});
    }
}

TEST_F(FileSlotsTest, OpeningFailuresCarryTheirNumberAndDescription) {
    fs::create_directory(dir_ / "folder");
    // Longer than the 255 units common file systems allow for one name, and than the 4096 bytes
    // Linux allows for a path.
    const std::string tooLong(5000, 'n');
    using Failure = std::pair<int, std::string>;
    const Failure fileNotFound{53, "File not found"};
    const Failure pathNotFound{76, "Path not found"};
    const Failure badName{52, "Bad file name or number"};
    // Names are taken unchanged. Windows would drop a trailing dot or blank and open two.txt,
    // takes no "<" in a name and reads a colon as the start of a stream's name: no file there
    // can carry such names.
    const Failure refusedOnWindows = kOnWindows ? badName : fileNotFound;
    // A missing last part gives 53, a missing folder before it or a file in a folder's place gives
    // 76, and a folder itself gives 75. The name with a zero byte must be refused whole: taken as
    // a C string it would end at two.txt and open that file.
    const std::vector<std::pair<std::string, Failure>> cases = {
        {pathOf("missing.txt"), fileNotFound},
        {pathOf("two.txt "), refusedOnWindows},
        {pathOf("two.txt."), refusedOnWindows},
        {pathOf("a<b.txt"), refusedOnWindows},
        {pathOf("two.txt:x"), refusedOnWindows},       // a colon after the drive starts a stream
        {utf8(dir_) + "/\xFF.txt", refusedOnWindows},  // no UTF-8, so no UTF-16 name either
        {pathOf("no_folder/two.txt"), pathNotFound},
        {pathOf(bytesOf(u8"受信箱x/two.txt")), pathNotFound},
        {pathOf("two.txt/inner.txt"), pathNotFound},
        {pathOf("folder"), {75, "Path/File access error"}},
        {"", badName},
        {pathOf("two.txt") + std::string(1, '\0') + "x", badName},
        {pathOf(tooLong), badName},
    };
    for (const auto& [path, failure] : cases) {
        EXPECT_EQ(openFailure(path), failure) << "path: " << path;
    }
}

#ifdef _WIN32
// A named pipe that waits for a client that would then wait forever for its first byte.
class ListeningPipe {
public:
    // Outbound means this end writes and the client reads; one instance is allowed. A failed
    // creation does not throw but leaves INVALID_HANDLE_VALUE, which listening() reports and the
    // destructor leaves alone.
    explicit ListeningPipe(const std::wstring& name)
        : handle_(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0,
                                   nullptr)) {}
    ~ListeningPipe() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    bool listening() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};
#endif

TEST_F(FileSlotsTest, RefusesDevicesAndPipesWithoutBlocking) {
    std::vector<std::string> specials;
#ifdef _WIN32
    // Device names name the device in every folder, with or without a drive.
    specials = {"NUL", "CON", "con", "COM1", pathOf("nul"), pathOf("CON"), "\\\\.\\NUL"};
    const ListeningPipe pipe(L"\\\\.\\pipe\\quarnel_slots_test");
    ASSERT_TRUE(pipe.listening());
    specials.push_back("\\\\.\\pipe\\quarnel_slots_test");
    specials.push_back("\\\\?\\pipe\\quarnel_slots_test");
#else
    if (fs::is_character_file("/dev/null")) specials.push_back("/dev/null");
#endif
    if (quarnel::testing::kHasFifos) {
        ASSERT_TRUE(quarnel::testing::makeFifoWithoutWriter(pathOf("pipe")));
        specials.push_back(pathOf("pipe"));
    }
    if (specials.empty()) GTEST_SKIP() << "no device or pipe on this system";
    for (const std::string& path : specials) {
        EXPECT_EQ(openFailure(path), std::make_pair(75, std::string("Path/File access error")))
            << path;
    }
}

TEST_F(FileSlotsTest, OpeningIntoAnOccupiedSlotIsFailure55AndKeepsItsFile) {
    FileSlots slots;
    slots.open(FileSlots::kScanSlot, pathOf("two.txt"), nullptr);
    const auto held = slots.reader(FileSlots::kScanSlot);
    try {
        slots.open(FileSlots::kScanSlot, pathOf("missing.txt"), nullptr);  // 55 wins over 53
        FAIL() << "second open succeeded";
    } catch (const ScanFailure& failure) {
        EXPECT_EQ(static_cast<int>(failure.failure()), 55);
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
            EXPECT_EQ(static_cast<int>(failure.failure()), 52) << "slot " << slot;
        }
    }
}

TEST_F(FileSlotsTest, AReaderOutlivesTheCloseOfItsSlot) {
    FileSlots slots;
    slots.open(FileSlots::kScanSlot, pathOf("two.txt"), nullptr);
    const auto reader = slots.reader(FileSlots::kScanSlot);
    const std::string first = readLine(*reader);
    slots.close(FileSlots::kScanSlot);
    EXPECT_EQ(first, "first");
    EXPECT_EQ(readLine(*reader), "second");
    EXPECT_THROW((void)slots.reader(FileSlots::kScanSlot), ScanFailure);
}

TEST_F(FileSlotsTest, CallsBackAfterEveryBlockRead) {
    std::string big(3 * quarnel::LineReader::kDefaultBlockSize + 10, 'a');
    std::ofstream(dir_ / "big.txt", std::ios::binary) << big;
    FileSlots slots;
    int blocks = 0;
    slots.open(FileSlots::kCountSlot, pathOf("big.txt"), [&] { ++blocks; });
    const auto reader = slots.reader(FileSlots::kCountSlot);
    while (!reader->atEnd()) skipLine(*reader);
    EXPECT_EQ(blocks, 4);
}

TEST_F(FileSlotsTest, OpensThroughTheOpenerItIsGiven) {
    FileSlots slots([](const std::string&) -> std::unique_ptr<quarnel::ByteSource> {
        throw ScanFailure(quarnel::Failure::PermissionDenied);
    });
    try {
        slots.open(FileSlots::kScanSlot, pathOf("two.txt"), nullptr);
        FAIL() << "the opener was not used";
    } catch (const ScanFailure& failure) {
        EXPECT_EQ(static_cast<int>(failure.failure()), 70);
        EXPECT_EQ(failure.description(), "Permission denied");
    }
    EXPECT_FALSE(isOpen(slots, FileSlots::kScanSlot));
}

}  // namespace
