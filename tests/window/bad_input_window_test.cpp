// Bad input through the window: entries that cannot be opened after a good one, odd files,
// paths and lists, and a file that grows after it was counted. The window reports failures
// in its two boxes, keeps what it found, and the next run works.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "scan/read/scan_failure.h"
#include "scan/run/file_slots.h"
#include "tests/support/fifo.h"
#include "tests/support/file_slots_under_test.h"
#include "tests/support/memory_source.h"
#include "tests/support/window/copied_results.h"
#include "tests/support/window/window_fixture.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

const QString kContactsResults =
    QStringLiteral("alice@example.com,bob@example.org,carol.smith@mail.example.net");

QString robustness(const char* name) {
    return QStringLiteral(QUARNEL_TEST_DATA "/robustness/") + QString::fromLatin1(name);
}

// Through Qt, which names files in UTF-16 on Windows: a narrow std::ofstream name there is
// read in the system's code page, not as UTF-8.
void writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
             static_cast<qint64>(bytes.size()));
}

QString summary(int files, int mails) {
    return QStringLiteral(" %1 file(s) scanned.  %2 mail(s) found").arg(files).arg(mails);
}

// A line that ends only when the source does; the scan's source (failing) runs out of memory
// on the way.
std::unique_ptr<ByteSource> hugeLineSource(bool failing) {
    std::function<void()> atEnd;
    if (failing) atEnd = [] { throw std::bad_alloc(); };
    return std::make_unique<MemorySource>(std::string(3 * LineReader::kDefaultBlockSize, 'w'),
                                          SIZE_MAX, atEnd);
}

void expectIdleAfterFailure(WindowFixture& f) {
    QCOMPARE(f.status()->text(), QStringLiteral("Done "));
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Click here to start the scan"));
    QCOMPARE(f.runState(), QStringLiteral("stop"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quarnel's Email Extractor"));
    QVERIFY(!f.progress()->isVisible());
    QVERIFY(!f.runUnderWay());
    QVERIFY(!isOpen(f.fileSlots, FileSlots::kScanSlot));
    QVERIFY(!isOpen(f.fileSlots, FileSlots::kCountSlot));
}

}  // namespace

class BadInputWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void failingEntryAfterGoodOneKeepsItsResults_data();
    void failingEntryAfterGoodOneKeepsItsResults();
    void oddFilesAndSourcesScan_data();
    void oddFilesAndSourcesScan();
    void fileThatGrowsAfterItsCountKeepsTheBarInRange();

private:
    QTemporaryDir dir_;
    QString list200_;
    QString results200_;
    QString longSource_;
};

void BadInputWindowTest::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder")));
    writeFile(dir_.filePath(QStringLiteral("secret.txt")), "hidden@example.com\n");
    const QString utf8Folder = QStringLiteral(u"d\u00e9j\u00e0 \u043f\u0430\u043f\u043a\u0430");
    QVERIFY(QDir(dir_.path()).mkpath(utf8Folder));
    writeFile(dir_.filePath(utf8Folder + QStringLiteral(u"/\u65e5\u672c \u20ac.txt")),
              "utf@eight.org\n");
    if (kHasFifos) {
        QVERIFY(makeFifoWithoutWriter(dir_.filePath(QStringLiteral("pipe")).toStdString()));
    }

    QStringList paths;
    QStringList addresses;
    for (int i = 1; i <= 200; ++i) {
        paths << dir_.filePath(QStringLiteral("file%1.txt").arg(i));
        addresses << QStringLiteral("user%1@host.net").arg(i);
        writeFile(paths.back(), "To: " + addresses.back().toStdString() + "\n");
    }
    list200_ = paths.join(u',');
    results200_ = addresses.join(u',');

    // 100,000 characters: contacts.html named over and over, each time with enough extra
    // slashes to make a name of 2,000 characters or a little more. On Windows they go after
    // the drive: slashes at the start would name a network share there.
    const QString contacts = dataFile(QStringLiteral("contacts.html"));
    const auto padded = [&](qsizetype length) {
#ifdef _WIN32
        return contacts.left(2) + QString(length - contacts.size() + 1, u'/') + contacts.mid(3);
#else
        return QString(length - contacts.size(), u'/') + contacts;
#endif
    };
    longSource_ = padded(2000);
    while (longSource_.size() + 2 * (1 + 2000) <= 100000) longSource_ += u',' + padded(2000);
    longSource_ += u',' + padded(100000 - longSource_.size() - 1);
    QCOMPARE(longSource_.size(), 100000);
}

void BadInputWindowTest::failingEntryAfterGoodOneKeepsItsResults_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << dir_.filePath(QStringLiteral("missing.txt"))
                                  << QStringLiteral("File not found53");
    QTest::newRow("missing UTF-8 name")
        << dir_.filePath(QStringLiteral(u"\u043d\u0435\u0442 \u00e9.txt"))
        << QStringLiteral("File not found53");
    QTest::newRow("missing folder")
        << dir_.filePath(QStringLiteral("nowhere/a.txt")) << QStringLiteral("Path not found76");
    QTest::newRow("folder") << dir_.filePath(QStringLiteral("folder"))
                            << QStringLiteral("Path/File access error75");
#ifdef _WIN32
    QTest::newRow("character device")
        << QStringLiteral("NUL") << QStringLiteral("Path/File access error75");
#else
    QTest::newRow("character device")
        << QStringLiteral("/dev/null") << QStringLiteral("Path/File access error75");
#endif
    if (kHasFifos) {
        QTest::newRow("pipe") << dir_.filePath(QStringLiteral("pipe"))
                              << QStringLiteral("Path/File access error75");
    }
    QTest::newRow("no read permission")
        << dir_.filePath(QStringLiteral("secret.txt")) << QStringLiteral("Permission denied70");
    QTest::newRow("out of memory in a huge line")
        << QStringLiteral("huge.txt") << QStringLiteral("Out of memory7");
    // A list keeps the blank: " /abs/contacts.html" names a folder " " that is not there. On
    // Windows " C:/..." is a name no file can carry (a colon after a blank, not after a drive).
#ifdef _WIN32
    QTest::newRow("blank before a list entry") << u' ' + dataFile(QStringLiteral("contacts.html"))
                                               << QStringLiteral("Bad file name or number52");
#else
    QTest::newRow("blank before a list entry")
        << u' ' + dataFile(QStringLiteral("contacts.html")) << QStringLiteral("Path not found76");
#endif
}

void BadInputWindowTest::failingEntryAfterGoodOneKeepsItsResults() {
    QFETCH(QString, entry);
    QFETCH(QString, message);
    const std::string secret = dir_.filePath(QStringLiteral("secret.txt")).toStdString();
    int hugeOpens = 0;
    WindowFixture f;
    // Runs as root can open every file, so "no access" and running out of memory are the
    // opener's answers.
    f.fileSlots.setOpener([&](const std::string& path) -> std::unique_ptr<ByteSource> {
        if (path == secret) throw ScanFailure(Failure::PermissionDenied);
        if (path == "huge.txt") return hugeLineSource(++hugeOpens == 2);
        return openFileSource(path);
    });
    QVERIFY(f.showActive());
    f.source()->setText(dataFile(QStringLiteral("contacts.html")) + u',' + entry);
    f.clickScan();

    QCOMPARE(f.desktop.messages.size(), 2u);
    QCOMPARE(f.desktop.messages.at(0).text, QStringLiteral("togbn called by error"));
    QCOMPARE(f.desktop.messages.at(1).text, message);
    QCOMPARE(f.desktop.messages.at(1).title, QStringLiteral("Error encountered"));
    QCOMPARE(f.desktop.messages.at(1).icon, BoxIcon::Critical);
    QCOMPARE(copiedResults(f), kContactsResults);
    expectIdleAfterFailure(f);

    // The window is as usable as before: the next run starts afresh and ends normally.
    f.desktop.messages.clear();
    f.source()->setText(dataFile(QStringLiteral("more.txt")));
    f.clickScan();
    QCOMPARE(copiedResults(f), QStringLiteral("dave@example.com,alice@example.com"));
    QCOMPARE(f.status()->text(), summary(1, 2));
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Click here to start the scan"));
    QVERIFY(f.desktop.messages.empty());
}

void BadInputWindowTest::oddFilesAndSourcesScan_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("results");
    QTest::addColumn<int>("files");
    QTest::newRow("empty file") << robustness("empty.txt") << QString() << 1;
    QTest::newRow("no final line break")
        << robustness("no_final_break.txt") << QStringLiteral("a@b.com,c@d.org") << 1;
    QTest::newRow("CR only") << robustness("cr_only.txt") << QStringLiteral("a@b.com,c@d.org") << 1;
    QTest::newRow("mixed line ends")
        << robustness("mixed_endings.txt") << QStringLiteral("a@b.com,c@d.org,f@g.net") << 1;
    QTest::newRow("binary") << robustness("binary.bin")
                            << QStringLiteral("ab@cd.com,ef@gh.org,zz@yy.de") << 1;
    QTest::newRow("blanks around a single path")
        << QStringLiteral("  ") + dataFile(QStringLiteral("contacts.html")) + QStringLiteral(" ")
        << kContactsResults << 1;
    QTest::newRow("UTF-8 names") << dir_.filePath(QStringLiteral(
                                        u"d\u00e9j\u00e0 \u043f\u0430\u043f\u043a\u0430/"
                                        u"\u65e5\u672c \u20ac.txt"))
                                 << QStringLiteral("utf@eight.org") << 1;
    QTest::newRow("200 files") << list200_ << results200_ << 200;
    QTest::newRow("100,000 characters")
        << longSource_ << kContactsResults << static_cast<int>(longSource_.count(u',') + 1);
}

void BadInputWindowTest::oddFilesAndSourcesScan() {
    QFETCH(QString, source);
    QFETCH(QString, results);
    QFETCH(int, files);
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(source);
    QCOMPARE(f.source()->text(), source);  // the field takes it whole
    f.clickScan();

    QCOMPARE(copiedResults(f), results);
    const int mails = results.isEmpty() ? 0 : static_cast<int>(results.count(u',') + 1);
    QCOMPARE(f.status()->text(), summary(files, mails));
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Click here to start the scan"));
    QVERIFY(!f.progress()->isVisible());
    QVERIFY(f.desktop.messages.empty());
}

// Rewritten while the counting pass reads it (at the run's first turn of the event loop),
// the file has more lines than counted; the bar must stay in range and the results be those
// of the lines read.
void BadInputWindowTest::fileThatGrowsAfterItsCountKeepsTheBarInRange() {
    const QString path = dir_.filePath(QStringLiteral("growing.txt"));
    writeFile(path, "a@b.com\n");
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(path);
    bool rewritten = false;
    atNextYield([&] {
        rewritten = true;
        writeFile(path, "a@b.com\nx\ny\nc@d.org\nz\ne@f.net\n");
    });
    QList<QPair<int, int>> bar;  // maximum and value at every turn of the loop
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] {
        bar.append({f.progress()->maximum(), f.progress()->value()});
    });
    sampler.start(0);
    f.clickScan();

    QVERIFY(rewritten);
    QCOMPARE(copiedResults(f), QStringLiteral("a@b.com,c@d.org,e@f.net"));
    QCOMPARE(f.status()->text(), summary(1, 3));
    QVERIFY(!bar.isEmpty());
    for (const auto& [maximum, value] : bar)
        QVERIFY2(value <= maximum, qPrintable(QString::number(value)));
    QVERIFY(std::any_of(bar.begin(), bar.end(), [](const auto& s) { return s.second > 1; }));
}

QTEST_MAIN(BadInputWindowTest)
#include "bad_input_window_test.moc"
