// Bad input through the whole scan run: entries that cannot be opened, odd file contents,
// odd paths and lists, one huge line, files that change under the run, and memory running
// out. Each ends in a correct scan or in the failure path with its number, and the next run
// works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scan/read/scan_failure.h"
#include "scan/run/scanner.h"
#include "tests/support/fifo.h"
#include "tests/support/file_slots_under_test.h"
#include "tests/support/folder_test.h"
#include "tests/support/idle_checks.h"
#include "tests/support/memory_source.h"
#include "tests/support/platform_paths.h"
#include "tests/support/reading_under_test.h"
#include "tests/support/recording_surface.h"

namespace {

namespace fs = std::filesystem;
using quarnel::FileSlots;
using quarnel::Scanner;
using quarnel::testing::MemorySource;
using quarnel::testing::SettableFileSlots;
using Calls = std::vector<std::string>;

// one.txt: 4 lines giving ab@cd.ef, x@y.z and q@r.st.
const std::string kOne = std::string(QUARNEL_TEST_DATA) + "/run/one.txt";
const std::string kOneResults = "ab@cd.ef,x@y.z,q@r.st";

std::string robustness(const std::string& name) {
    return std::string(QUARNEL_TEST_DATA) + "/robustness/" + name;
}

std::string summary(std::size_t files, std::size_t mails) {
    return " " + std::to_string(files) + " file(s) scanned.  " + std::to_string(mails) +
           " mail(s) found";
}

std::size_t mailsIn(const std::string& results) {
    if (results.empty()) return 0;
    return static_cast<std::size_t>(std::count(results.begin(), results.end(), ',')) + 1;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Hands on the bytes of a file and, once the first block is out, runs change (which may
// change the file under the reader).
class ChangingSource final : public quarnel::ByteSource {
public:
    ChangingSource(std::unique_ptr<quarnel::ByteSource> file, std::function<void()> change)
        : file_(std::move(file)), change_(std::move(change)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t got = file_->read(buffer, size);
        if (change_) std::exchange(change_, nullptr)();
        return got;
    }

private:
    std::unique_ptr<quarnel::ByteSource> file_;
    std::function<void()> change_;
};

// The lines a reader finds in bytes: one for every LF and every CR that no LF follows, and
// one for bytes after the last of them.
std::int64_t linesIn(const std::string& bytes) {
    std::int64_t lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            ++lines;
        }
    }
    const bool open = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
    return lines + (open ? 1 : 0);
}

class BadInputTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // Runs as root open everything, so "no access" is the opener's answer for the paths
        // in denied.
        slots.setOpener([this](const std::string& path) {
            if (denied.count(path)) throw quarnel::ScanFailure(quarnel::Failure::PermissionDenied);
            return quarnel::openFileSource(path);
        });
    }
    void clickWith(const std::string& source) {
        surface.source = source;
        scanner.startStop();
    }

    void expectIdle(const std::string& status) {
        expectIdleWindow(surface, slots, scanner, status);
    }

    // The failure path's two boxes, and the window put back to idle.
    void expectFailure(const std::string& message) {
        EXPECT_EQ(surface.messages(),
                  (Calls{RecordingSurface::messageCall("togbn called by error", "",
                                                       quarnel::BoxIcon::None),
                         RecordingSurface::messageCall(message, "Error encountered",
                                                       quarnel::BoxIcon::Critical)}));
        expectIdle("Done ");
    }

    // A fresh run over one.txt gives its results and nothing else.
    void expectNextRunWorks() {
        surface.calls.clear();
        clickWith(kOne);
        EXPECT_EQ(surface.results, kOneResults);
        EXPECT_TRUE(surface.messages().empty());
        expectIdle(summary(1, 3));
    }

    std::set<std::string> denied;
    RecordingSurface surface;
    SettableFileSlots slots;
    Scanner scanner{surface, slots, quarnel::testing::readingUnderTest()};
};

TEST_F(BadInputTest, UnopenableEntryAfterAGoodFileKeepsItsResults) {
    fs::create_directory(dir_ / "folder");
    writeFile(dir_ / "secret.txt", "hidden@example.com\n");
    denied.insert(pathOf("secret.txt"));
    struct Case {
        std::string name;
        std::string entry;
        std::string message;
    };
    std::vector<Case> cases = {
        {"folder", pathOf("folder"), "Path/File access error75"},
        {"no read permission", pathOf("secret.txt"), "Permission denied70"},
        // List entries keep their blanks: " /abs/x" names a folder " " that is not there, and
        // " C:/x" a folder " C:" that Windows takes no name for. A trailing blank, which
        // Windows would drop, is refused there.
        {"blank before a list entry", " " + kOne,
         kOnWindows ? "Bad file name or number52" : "Path not found76"},
        {"blank after a list entry", kOne + " ",
         kOnWindows ? "Bad file name or number52" : "File not found53"},
        {"name longer than the system takes", pathOf(std::string(100000, 'n')),
         "Bad file name or number52"},
    };
    if (kOnWindows) {
        cases.push_back({"device", "NUL", "Path/File access error75"});
        cases.push_back({"console", "CON", "Path/File access error75"});
    } else if (fs::is_character_file("/dev/null")) {
        cases.push_back({"character device", "/dev/null", "Path/File access error75"});
    }
    if (quarnel::testing::kHasFifos) {
        ASSERT_TRUE(quarnel::testing::makeFifoWithoutWriter(pathOf("pipe")));
        cases.push_back({"pipe", pathOf("pipe"), "Path/File access error75"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface.calls.clear();
        clickWith(kOne + "," + c.entry);
        EXPECT_EQ(surface.results, kOneResults);
        EXPECT_EQ(scanner.foundMails().text(), kOneResults);
        expectFailure(c.message);
        expectNextRunWorks();
    }
}

TEST_F(BadInputTest, OddContentsScanLineByLine) {
    struct Case {
        std::string file;
        std::int64_t lines;
        std::string results;
    };
    const std::vector<Case> cases = {
        {"empty.txt", 0, ""},
        {"no_final_break.txt", 2, "a@b.com,c@d.org"},
        {"cr_only.txt", 3, "a@b.com,c@d.org"},
        {"mixed_endings.txt", 6, "a@b.com,c@d.org,f@g.net"},
        // NUL bytes and bytes that are no UTF-8 end runs of address characters like any other
        // non-address character; "caf\xC3\xA9@x.com" leaves "@x.com", which is dropped.
        {"binary.bin", 3, "ab@cd.com,ef@gh.org,zz@yy.de"},
        // CR LF throughout, and the byte 26 that ends a file read as text on Windows.
        {"crlf_eof_mark.txt", 4, "a@b.com,c@d.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        surface.calls.clear();
        clickWith(robustness(c.file));
        EXPECT_EQ(surface.argsOf("setProgressMaximum"), Calls{std::to_string(c.lines)});
        Calls values;
        for (std::int64_t line = 1; line <= c.lines; ++line) values.push_back(std::to_string(line));
        EXPECT_EQ(surface.argsOf("setProgressValue"), values);
        EXPECT_EQ(surface.results, c.results);
        EXPECT_TRUE(surface.messages().empty());
        expectIdle(summary(1, mailsIn(c.results)));
    }
}

// One line of QUARNEL_LONG_LINE_MIB mebibytes (64 unless set; tools/bigline-check runs it
// larger) with addresses at its start, across the reader's first block boundary, in the
// middle and at its very end, without a final line break.
TEST_F(BadInputTest, OneHugeLine) {
    const char* mibSetting = std::getenv("QUARNEL_LONG_LINE_MIB");
    const std::size_t size = (mibSetting ? std::stoull(mibSetting) : 64) << 20;
    const std::string filler = "lorem ipsum; dolor, sit amet <> ";
    const std::vector<std::pair<std::size_t, std::string>> pieces = {
        {0, "first@start.com "},
        {quarnel::LineReader::kDefaultBlockSize - 6, " across@block.net "},
        {size / 2, " middle@line.org "},
        {size / 2 + 1000, " middle@line.org "},  // a repeat
        {size - 12, " last@end.de"},
    };
    {
        // Written as it goes: the line need not fit in memory twice.
        std::ofstream out(dir_ / "huge.txt", std::ios::binary);
        std::size_t written = 0;
        for (const auto& [at, piece] : pieces) {
            for (; written < at; written += std::min(filler.size(), at - written)) {
                out.write(filler.data(),
                          static_cast<std::streamsize>(std::min(filler.size(), at - written)));
            }
            out << piece;
            written += piece.size();
        }
        ASSERT_EQ(written, size);
    }

    clickWith(pathOf("huge.txt"));
    EXPECT_EQ(surface.results, "first@start.com,across@block.net,middle@line.org,last@end.de");
    EXPECT_EQ(surface.argsOf("setProgressMaximum"), Calls{"1"});
    EXPECT_TRUE(surface.messages().empty());
    expectIdle(summary(1, 4));
}

// A huge line is scanned as its blocks come. A stop given during the walk over a candidate that
// crosses a block border still lets that candidate be judged; the rest of the line and the
// next file are left alone.
TEST_F(BadInputTest, StopInsideAHugeLineEndsTheRunAfterTheCandidateBeingWalked) {
    constexpr std::size_t kBlock = quarnel::LineReader::kDefaultBlockSize;
    {
        std::ofstream out(dir_ / "huge.txt", std::ios::binary);
        out << std::string(kBlock - 6, ';') << " across@block.net " << std::string(kBlock, ';')
            << " later@line.org " << std::string(kBlock, ';');
    }
    surface.onPump(1, [this] { scanner.startStop(); });
    clickWith(pathOf("huge.txt") + "," + kOne);
    EXPECT_EQ(surface.results, "across@block.net");
    EXPECT_EQ(surface.argsOf("setProgressMaximum"), Calls{"1"});
    EXPECT_TRUE(surface.messages().empty());
    expectIdle(summary(2, 1));
}

TEST_F(BadInputTest, FileReplacedAfterItsCountScansTheBytesNowThere) {
    struct Case {
        std::string name;
        std::string before;
        std::string after;
        std::int64_t counted;
        std::int64_t read;
        std::string results;
    };
    const std::vector<Case> cases = {
        {"grown", "a@b.com\nx\ny\n", "a@b.com\nx\ny\nc@d.org\nz\ne@f.net", 3, 6,
         "a@b.com,c@d.org,e@f.net"},
        {"shrunk", "a@b.com\nx\ny\nc@d.org\nz\ne@f.net\n", "x\ne@f.net", 6, 2, "e@f.net"},
        {"emptied", "a@b.com\nx\n", "", 2, 0, ""},
        {"was empty", "", "g@h.org\n", 0, 1, "g@h.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "changing.txt";
        writeFile(file, c.before);
        // Saved anew as an editor does, right after the counting pass opened the old one.
        // Windows lets no program replace a file that another holds open; there the editor
        // moves the open file aside as its backup and writes the new one in its place.
        const auto saveAnew = [&] {
            if (kOnWindows) {
                fs::rename(file, dir_ / "changing.bak");
                writeFile(file, c.after);
            } else {
                writeFile(dir_ / "saved.txt", c.after);
                fs::rename(dir_ / "saved.txt", file);
            }
        };
        int opens = 0;
        slots.setOpener([&](const std::string& path) {
            auto source = quarnel::openFileSource(path);
            if (++opens == 1) saveAnew();
            return source;
        });
        surface.calls.clear();
        clickWith(utf8(file));
        EXPECT_EQ(surface.argsOf("setProgressMaximum"), Calls{std::to_string(c.counted)});
        const Calls values = surface.argsOf("setProgressValue");
        ASSERT_EQ(values.size(), static_cast<std::size_t>(c.read));
        if (!values.empty()) {
            EXPECT_EQ(values.back(), std::to_string(c.read));
        }
        EXPECT_EQ(surface.results, c.results);
        EXPECT_TRUE(surface.messages().empty());
        expectIdle(summary(1, mailsIn(c.results)));
    }
}

// A file is read a block at a time by both passes; here it changes after the first block of
// one of them. Each pass reads what the file holds as it reads: a file cut short ends where it
// now ends, even inside a line; a file that grows is read on to its new end; a file replaced
// by a new one is read on from the old one, which the pass holds open.
TEST_F(BadInputTest, FileChangedWhileAPassReadsItScansWhatWasRead) {
    constexpr std::size_t kBlock = quarnel::LineReader::kDefaultBlockSize;
    const std::string first = "first@one.com\n";
    std::string content = first;
    // Lines of 35 bytes ended by CR LF, so the block's end falls inside one.
    while (content.size() < kBlock + kBlock / 2) content += "no address here, just a few words\r\n";
    content += "last@two.com\n";
    const std::string grown = "grown@three.net\n";
    const fs::path file = dir_ / "changing.txt";

    const auto truncate = [&] { fs::resize_file(file, first.size()); };
    const auto grow = [&] { std::ofstream(file, std::ios::binary | std::ios::app) << grown; };
    // As an editor saves; on Windows, which lets no program replace a file another holds
    // open, by moving the open file aside first.
    const auto replace = [&] {
        if (kOnWindows) {
            fs::rename(file, dir_ / "changing.bak");
            writeFile(file, "new@four.org\n");
        } else {
            writeFile(dir_ / "saved.txt", "new@four.org\n");
            fs::rename(dir_ / "saved.txt", file);
        }
    };
    struct Case {
        std::string name;
        int pass;  // 1: the counting pass, 2: the scan
        std::function<void()> change;
        std::int64_t counted;
        std::int64_t read;
        std::string results;
    };
    const std::int64_t all = linesIn(content);
    const std::int64_t firstBlock = linesIn(content.substr(0, kBlock));
    const std::vector<Case> cases = {
        {"truncated while counted", 1, truncate, firstBlock, 1, "first@one.com"},
        {"truncated while scanned", 2, truncate, all, firstBlock, "first@one.com"},
        {"grown while counted", 1, grow, all + 1, all + 1,
         "first@one.com,last@two.com,grown@three.net"},
        {"grown while scanned", 2, grow, all, all + 1,
         "first@one.com,last@two.com,grown@three.net"},
        {"replaced while counted", 1, replace, all, 1, "new@four.org"},
        {"replaced while scanned", 2, replace, all, all, "first@one.com,last@two.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, content);
        int opens = 0;
        slots.setOpener([&](const std::string& path) -> std::unique_ptr<quarnel::ByteSource> {
            auto source = quarnel::openFileSource(path);
            if (++opens != c.pass) return source;
            return std::make_unique<ChangingSource>(std::move(source), c.change);
        });
        surface.calls.clear();
        clickWith(utf8(file));
        EXPECT_EQ(opens, 2);
        EXPECT_EQ(surface.argsOf("setProgressMaximum"), Calls{std::to_string(c.counted)});
        const Calls values = surface.argsOf("setProgressValue");
        ASSERT_EQ(values.size(), static_cast<std::size_t>(c.read));
        EXPECT_EQ(values.back(), std::to_string(c.read));
        EXPECT_EQ(surface.results, c.results);
        EXPECT_TRUE(surface.messages().empty());
        expectIdle(summary(1, mailsIn(c.results)));
    }
}

TEST_F(BadInputTest, OddButValidPathsAndListsScan) {
    // 200 files, each with its own address.
    std::string list200;
    std::string results200;
    for (int i = 1; i <= 200; ++i) {
        const std::string name = "file" + std::to_string(i) + ".txt";
        const std::string address = "user" + std::to_string(i) + "@host.net";
        writeFile(dir_ / name, "To: " + address + "\n");
        list200 += (i > 1 ? "," : "") + pathOf(name);
        results200 += (i > 1 ? "," : "") + address;
    }

    // A source text of exactly 100,000 characters: one.txt named over and over, each time
    // with enough extra slashes after its drive, if any, to make a name of 2,000 characters
    // or a little more.
    const std::size_t rootAt = fromUtf8(kOne).root_name().native().size();
    const auto padded = [rootAt](std::size_t length) {
        return std::string(kOne).insert(rootAt, length - kOne.size(), '/');
    };
    std::string longSource = padded(2000);
    std::size_t longCount = 1;
    for (; longSource.size() + 2 * (1 + 2000) <= 100000; ++longCount) {
        longSource += "," + padded(2000);
    }
    longSource += "," + padded(100000 - longSource.size() - 1);
    ++longCount;
    ASSERT_EQ(longSource.size(), 100000u);

    struct Case {
        std::string name;
        std::string source;
        std::string results;
        std::size_t files;
        std::size_t mails;
    };
    const std::vector<Case> cases = {
        {"single path with blanks at both ends", "   " + kOne + "  ", kOneResults, 1, 3},
        {"200 files", list200, results200, 200, 200},
        {"100,000 characters", longSource, kOneResults, longCount, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface.calls.clear();
        clickWith(c.source);
        EXPECT_EQ(surface.results, c.results);
        EXPECT_TRUE(surface.messages().empty());
        expectIdle(summary(c.files, c.mails));
    }
}

TEST_F(BadInputTest, OutOfMemoryInTheMiddleOfAHugeLine) {
    constexpr std::size_t kLineSize = 5 * quarnel::LineReader::kDefaultBlockSize / 2;
    int opens = 0;
    slots.setOpener([&](const std::string& path) -> std::unique_ptr<quarnel::ByteSource> {
        if (path != "huge.txt") return quarnel::openFileSource(path);
        // One line without a terminator, counted whole; the scan runs out of memory while it
        // assembles the line.
        std::function<void()> atEnd;
        if (++opens == 2) atEnd = [] { throw std::bad_alloc(); };
        return std::make_unique<MemorySource>(std::string(kLineSize, 'w'), SIZE_MAX, atEnd);
    });
    clickWith(kOne + ",huge.txt," + kOne);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(surface.results, kOneResults);
    expectFailure("Out of memory7");
    expectNextRunWorks();
}

}  // namespace
