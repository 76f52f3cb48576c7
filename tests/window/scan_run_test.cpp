// The scan driven through the window: a whole run, a stop request, a failure, a close.
#include <QTest>
#include <QTimer>

#include "tests/support/window/window_fixture.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

// Runs whole scans through a WindowFixture: each test fills the source field, calls clickScan()
// and checks the window once that call returns. What happens mid-run is seen from inside the call,
// by a zero-interval timer that samples the widgets, a callback given to atNextYield(), or a hook
// that runs while a message box is up. These must therefore be set up before clickScan().
const QString kContactsResults =
    QStringLiteral("alice@example.com,bob@example.org,carol.smith@mail.example.net");

// What the window shows, taken at every turn of the event loop during a run.
struct Sight {
    QString title;
    QString status;
    bool progressShown;
    int maximum;
    int value;
};

class SightRecorder {
public:
    // The lambda keeps references to the fixture and to this recorder, so the fixture must outlive
    // it. Declaring the recorder after the fixture ensures that, and destroying timer_ ends the
    // sampling.
    explicit SightRecorder(const WindowFixture& f) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &f] {
            sights.push_back({f.window.windowTitle(), f.status()->text(), f.progress()->isVisible(),
                              f.progress()->maximum(), f.progress()->value()});
        });
        timer_.start(0);
    }

    std::vector<Sight> sights;

private:
    QTimer timer_;
};

QString sourceList(std::initializer_list<const char*> names) {
    QStringList paths;
    for (const char* name : names) paths << dataFile(QString::fromLatin1(name));
    // Joined without a space, because the scan keeps a blank after a comma as part of the next
    // file name.
    return paths.join(u',');
}

}  // namespace

class ScanRunTest : public QObject {
    Q_OBJECT

private slots:
    void runShowsProgressThenResultsAndSummary();
    void stopRequestEndsRunAfterCurrentFile_data();
    void stopRequestEndsRunAfterCurrentFile();
    void failureIsReportedInTwoBoxesOverUpdatedWindow();
    void closingDuringRunStopsItThenCloses();
};

void ScanRunTest::runShowsProgressThenResultsAndSummary() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(sourceList({"contacts.html", "more.txt"}));
    SightRecorder recorder(f);
    f.clickScan();

    QCOMPARE(f.results()->text(), kContactsResults + QStringLiteral(",dave@example.com"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quarnel's Email Extractor"));
    QCOMPARE(f.status()->text(), QStringLiteral(" 2 file(s) scanned.  4 mail(s) found"));
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Click here to start the scan"));
    QCOMPARE(f.runState(), QStringLiteral("stop"));
    QVERIFY(!f.progress()->isVisible());
    QVERIFY(f.status()->isVisible());
    QVERIFY(f.desktop.messages.empty());

    // During the run: the title counts, the bar follows the lines of the three-line file.
    const auto& sights = recorder.sights;
    QVERIFY(std::any_of(sights.begin(), sights.end(), [](const Sight& s) {
        return s.title.startsWith(QStringLiteral("Scanning...  ")) &&
               s.title.endsWith(QStringLiteral(" mail(s) found"));
    }));
    QVERIFY(std::any_of(sights.begin(), sights.end(), [](const Sight& s) {
        return s.progressShown && s.maximum == 3 && s.value >= 1 && s.value <= 3;
    }));
    for (const Sight& s : sights) QVERIFY(s.value <= s.maximum);
}

void ScanRunTest::stopRequestEndsRunAfterCurrentFile_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("click") << false;
    QTest::newRow("Esc") << true;
}

void ScanRunTest::stopRequestEndsRunAfterCurrentFile() {
    QFETCH(bool, byEscape);
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(sourceList({"contacts.html", "more.txt", "last.txt"}));

    QString captionRightAfterStop;
    atNextYield([&] {
        if (byEscape)
            QTest::keyClick(f.results(), Qt::Key_Escape);
        else
            f.clickScan();
        captionRightAfterStop = f.scanButton()->text();
    });
    f.clickScan();

    QCOMPARE(captionRightAfterStop, QStringLiteral("Click here to start the scan"));
    const QString results = f.results()->text();
    QVERIFY2(kContactsResults.startsWith(results) && results != kContactsResults,
             qPrintable(results));
    QVERIFY(f.status()->text().startsWith(QStringLiteral(" 3 file(s) scanned. ")));
    QCOMPARE(f.runState(), QStringLiteral("stop"));
    QVERIFY(!f.progress()->isVisible());
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quarnel's Email Extractor"));
}

void ScanRunTest::failureIsReportedInTwoBoxesOverUpdatedWindow() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(sourceList({"contacts.html", "missing.txt"}));
    // Gains one entry per message box, so index 1 is the status text behind the second.
    QStringList statusBehindBoxes;
    f.desktop.whileMessageShown = [&](const ShownMessage&) {
        statusBehindBoxes << f.status()->text();
    };
    f.clickScan();

    // QCOMPARE leaves the test on a mismatch, so the at() calls below are not reached with too few
    // messages.
    QCOMPARE(f.desktop.messages.size(), 2u);
    const ShownMessage& notice = f.desktop.messages.at(0);
    QCOMPARE(notice.text, QStringLiteral("togbn called by error"));
    QCOMPARE(notice.title, QStringLiteral("Quarnel's Email Extractor"));
    QCOMPARE(notice.icon, BoxIcon::None);
    const ShownMessage& failure = f.desktop.messages.at(1);
    QCOMPARE(failure.title, QStringLiteral("Error encountered"));
    QCOMPARE(failure.icon, BoxIcon::Critical);
    QVERIFY2(failure.text.endsWith(QStringLiteral("53")), qPrintable(failure.text));
    QCOMPARE(f.desktop.owners, (std::vector<QWidget*>{&f.window, &f.window}));
    // The second box comes after the window was put back to idle, and must show over it.
    QCOMPARE(statusBehindBoxes.value(1), QStringLiteral("Done "));

    // Addresses found before the failing file stay in the results.
    QCOMPARE(f.results()->text(), kContactsResults);
    QCOMPARE(f.status()->text(), QStringLiteral("Done "));
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Click here to start the scan"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quarnel's Email Extractor"));
    QVERIFY(!f.progress()->isVisible());
}

void ScanRunTest::closingDuringRunStopsItThenCloses() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.source()->setText(sourceList({"contacts.html", "more.txt"}));
    bool shownAfterCloseRequest = false;
    atNextYield([&] {
        f.window.close();
        shownAfterCloseRequest = f.window.isVisible();
    });
    f.clickScan();

    QVERIFY(shownAfterCloseRequest);
    QVERIFY(!f.window.isVisible());
    QVERIFY(!f.runUnderWay());
    QVERIFY(!f.results()->text().contains(QStringLiteral("dave@example.com")));
    QVERIFY(f.status()->text().startsWith(QStringLiteral(" 2 file(s) scanned. ")));
}

QTEST_MAIN(ScanRunTest)
#include "scan_run_test.moc"
