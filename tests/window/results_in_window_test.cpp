// The results box through real runs, with results long enough that the box shows them in
// many blocks and fills across turns of the event loop: after each file it holds exactly the
// results so far, the copy command copies exactly those, and a new start empties it at once.
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "tests/support/window/window_fixture.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

// Writes count distinct addresses of some 140 characters, one a line, and answers the results
// they give. Few and long: the fixture serves the loop and repaints at every yield.
QString writeAddresses(const QString& path, int from, int count) {
    std::ofstream file(path.toStdString(), std::ios::binary);
    QStringList addresses;
    const std::string padding(120, 'x');
    for (int i = from; i < from + count; ++i) {
        const std::string address =
            "user" + std::to_string(i) + "." + padding + "@host" + std::to_string(i % 7) + ".com";
        file << "To: " << address << "\n";
        addresses << QString::fromStdString(address);
    }
    return addresses.join(u',');
}

}  // namespace

class ResultsInWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boxHoldsResultsAfterEachFileAndCopiesThemExactly();
    void newStartEmptiesBoxAtOnce();

private:
    QTemporaryDir dir_;
    QString first_;
    QString second_;
    QString firstResults_;
    QString bothResults_;
};

void ResultsInWindowTest::initTestCase() {
    QVERIFY(dir_.isValid());
    first_ = dir_.filePath(QStringLiteral("first.txt"));
    second_ = dir_.filePath(QStringLiteral("second.txt"));
    // Over 280,000 characters of results: many blocks, and more than one turn to fill.
    firstResults_ = writeAddresses(first_, 0, 2'000);
    bothResults_ = firstResults_ + u',' + writeAddresses(second_, 2'000, 600);
}

void ResultsInWindowTest::boxHoldsResultsAfterEachFileAndCopiesThemExactly() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(first_ + u',' + second_);
    // What the box held and what the copy command copied at each turn of the loop.
    QStringList held;
    QStringList copied;
    qsizetype heldLength = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (f.results()->textLength() != heldLength) {
            heldLength = f.results()->textLength();
            held << f.results()->text();
            f.copy();
            copied << (f.desktop.clipboardTexts.empty() ? QString()
                                                        : f.desktop.clipboardTexts.back());
        }
    });
    watch.start(0);
    f.clickScan();
    watch.stop();

    QCOMPARE(f.status()->text(), QStringLiteral(" 2 file(s) scanned.  2600 mail(s) found"));
    QCOMPARE(f.results()->text(), bothResults_);
    // Empty during the first file, the first file's results during the second: nothing else.
    QVERIFY(held.size() >= 2);
    QCOMPARE(held.at(0), QString());
    QCOMPARE(held.at(1), firstResults_);
    QCOMPARE(copied.at(1), firstResults_);

    f.copy();
    QCOMPARE(f.desktop.clipboardTexts.back(), bothResults_);
    QVERIFY(QTest::qWaitFor([&] { return f.results()->isFilled(); }));
    QVERIFY(f.results()->document()->blockCount() > 100);
    QCOMPARE(f.results()->toPlainText().remove(u'\n'), bothResults_);
    f.results()->setFocus();
    QTest::keySequence(f.results(), QKeySequence::SelectAll);
    QTest::keySequence(f.results(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), bothResults_);
}

void ResultsInWindowTest::newStartEmptiesBoxAtOnce() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(first_);
    f.clickScan();
    QCOMPARE(f.results()->text(), firstResults_);

    // Started before the box has finished showing the first run's results.
    f.source()->setText(dataFile(QStringLiteral("last.txt")));
    bool emptyAtFirstYield = false;
    atNextYield([&] {
        emptyAtFirstYield = f.results()->text().isEmpty() && f.results()->document()->isEmpty();
    });
    f.clickScan();
    QVERIFY(emptyAtFirstYield);
    QVERIFY(QTest::qWaitFor([&] { return f.results()->isFilled(); }));
    QCOMPARE(f.results()->toPlainText(), f.results()->text());
    QVERIFY(!f.results()->text().contains(QStringLiteral("user")));
}

QTEST_MAIN(ResultsInWindowTest)
#include "results_in_window_test.moc"
