// The file picker, the copy command and the About command, idle and inside a running scan.
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/memory_source.h"
#include "tests/support/window/window_fixture.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

const QString kAppTitle = QStringLiteral("Quarnel's Email Extractor");

}  // namespace

class WindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void pickerOffersSourceFiltersWithHtmlChosen();
    void confirmedFileReplacesWholeSourceField();
    void cancelKeepsSourceFieldAndSaysSo();
    void pickedPathWithCommaIsCutInTwoByScan();
    void copyOfBlankResultsLeavesClipboardAlone_data();
    void copyOfBlankResultsLeavesClipboardAlone();
    void copyAfterRunGivesExactResultsEachTime();
    void aboutShowsCreditLine();
    void commandsWorkInsideRunningScan();
};

// The picker hands its dialog the source file types with HTML chosen; what the dialog makes
// of them, texts and matched files, is checked through the real dialog in file_dialog_test.
void WindowCommandsTest::pickerOffersSourceFiltersWithHtmlChosen() {
    WindowFixture f;
    f.pickFile();
    QCOMPARE(f.desktop.fileDialogsShown, 1);
    QCOMPARE(f.desktop.offeredFilters, sourceFileFilters());
    QCOMPARE(f.desktop.preselectedFilter, kPreselectedSourceFilter);
    QCOMPARE(f.desktop.owners.front(), &f.window);
}

void WindowCommandsTest::confirmedFileReplacesWholeSourceField() {
    WindowFixture f;
    f.source()->setText(QStringLiteral("one.txt, two.txt,three.htm"));
    f.desktop.fileAnswers.push_back(FileChoice::confirmed(QStringLiteral("/home/me/page.html")));
    f.pickFile();
    QCOMPARE(f.source()->text(), QStringLiteral("/home/me/page.html"));
    QVERIFY(f.desktop.messages.empty());
}

void WindowCommandsTest::cancelKeepsSourceFieldAndSaysSo() {
    WindowFixture f;
    f.source()->setText(QStringLiteral("typed.txt"));
    f.pickFile();  // no answer queued: the user cancels
    QCOMPARE(f.source()->text(), QStringLiteral("typed.txt"));
    QCOMPARE(f.desktop.messages.size(), 1u);
    QCOMPARE(f.desktop.messages.front().text, QStringLiteral("Cancel was selected."));
    QCOMPARE(f.desktop.messages.front().title, kAppTitle);
    QCOMPARE(f.desktop.messages.front().icon, BoxIcon::None);
}

void WindowCommandsTest::pickedPathWithCommaIsCutInTwoByScan() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("smith, j.txt"));
    WindowFixture f;
    // Every name opens as an empty file, so the run goes on to the last entry.
    std::vector<std::string> opened;
    f.fileSlots.setOpener([&](const std::string& name) {
        opened.push_back(name);
        return std::make_unique<MemorySource>(std::string());
    });
    f.desktop.fileAnswers.push_back(FileChoice::confirmed(path));
    f.pickFile();
    f.clickScan();
    // Each entry is opened twice in a row: counted, then scanned.
    opened.erase(std::unique(opened.begin(), opened.end()), opened.end());
    QCOMPARE(opened.size(), 2u);
    QCOMPARE(QString::fromStdString(opened.at(0)), dir.filePath(QStringLiteral("smith")));
    QCOMPARE(QString::fromStdString(opened.at(1)), QStringLiteral(" j.txt"));
}

void WindowCommandsTest::copyOfBlankResultsLeavesClipboardAlone_data() {
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << QStringLiteral("   ");
}

void WindowCommandsTest::copyOfBlankResultsLeavesClipboardAlone() {
    QFETCH(QString, shown);
    WindowFixture f;
    const std::string results = shown.toStdString();  // read where it lies, so kept
    f.results()->setResults(results);
    f.copy();
    QVERIFY(f.desktop.clipboardTexts.empty());
    QCOMPARE(f.desktop.messages.size(), 1u);
    QCOMPARE(f.desktop.messages.front().text,
             QStringLiteral("There are no results to be copied to the clipboard."));
    QCOMPARE(f.desktop.messages.front().title, QStringLiteral("No results"));
    QCOMPARE(f.desktop.messages.front().icon, BoxIcon::Information);
}

void WindowCommandsTest::copyAfterRunGivesExactResultsEachTime() {
    WindowFixture f;
    f.source()->setText(dataFile(QStringLiteral("contacts.html")));
    f.clickScan();
    f.copy();
    f.copy();
    const QString results =
        QStringLiteral("alice@example.com,bob@example.org,carol.smith@mail.example.net");
    QCOMPARE(f.desktop.clipboardTexts, (std::vector<QString>{results, results}));

    // Blanks that only pad the text do not make it blank, and are copied too.
    f.results()->setResults("  a@b.example ");
    f.copy();
    QCOMPARE(f.desktop.clipboardTexts.back(), QStringLiteral("  a@b.example "));
    QVERIFY(f.desktop.messages.empty());
}

void WindowCommandsTest::aboutShowsCreditLine() {
    WindowFixture f;
    f.about();
    QCOMPARE(f.desktop.messages.size(), 1u);
    const ShownMessage& box = f.desktop.messages.front();
    QVERIFY(box.text.startsWith(QStringLiteral("Quarnel's Email Extractor . ")));
    QVERIFY(box.text.size() > QStringLiteral("Quarnel's Email Extractor . ").size());
    QVERIFY(!box.text.contains(u'\n'));
    QCOMPARE(box.title, kAppTitle);
    QCOMPARE(box.icon, BoxIcon::None);
}

// Each command runs at the scan's first yield, while the first file is being read: the
// results box is still empty, and picking a file must not change the files being scanned.
void WindowCommandsTest::commandsWorkInsideRunningScan() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(dataFile(QStringLiteral("contacts.html")) + u',' +
                        dataFile(QStringLiteral("more.txt")));
    f.desktop.fileAnswers.push_back(FileChoice::confirmed(QStringLiteral("/elsewhere/other.eml")));
    atNextYield([&] {
        f.pickFile();
        f.copy();
        f.about();
    });
    f.clickScan();

    QCOMPARE(f.source()->text(), QStringLiteral("/elsewhere/other.eml"));
    QCOMPARE(f.desktop.messages.size(), 2u);
    QCOMPARE(f.desktop.messages.at(0).title, QStringLiteral("No results"));
    QVERIFY(f.desktop.messages.at(1).text.startsWith(kAppTitle + QStringLiteral(" . ")));
    QCOMPARE(f.status()->text(), QStringLiteral(" 2 file(s) scanned.  4 mail(s) found"));
    QVERIFY(f.results()->text().endsWith(QStringLiteral(",dave@example.com")));
}

QTEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
