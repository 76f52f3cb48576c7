// Rough handling: clicks on the scan button, Esc presses, copies, About boxes, file picks and
// edits of the source field at random moments of many runs, and closing the window in the
// middle of one. Random with fixed seeds, so a failure can be replayed.
//
// "Random moments" are turns of the event loop inside a run: the fixture's window serves the
// loop at every yield of the scan, and a zero timer fires once per turn.
#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "scan/run/file_slots.h"
#include "scan/run/scanner.h"
#include "tests/support/quiet_surface.h"
#include "tests/support/window/copied_results.h"
#include "tests/support/window/window_fixture.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

const QString kAppTitle = QStringLiteral("Quarnel's Email Extractor");
const QString kStopCaption = QStringLiteral("Click here to stop the scan");
const QString kStartCaption = QStringLiteral("Click here to start the scan");

QString dataPath(const char* name) {
    return QStringLiteral(QUARNEL_TEST_DATA "/") + QString::fromLatin1(name);
}

const QStringList& files() {
    static const QStringList paths = {
        dataPath("window/contacts.html"),
        dataPath("window/more.txt"),
        dataPath("window/last.txt"),
        dataPath("run/one.txt"),
        dataPath("run/two.txt"),
        dataPath("robustness/many_addresses.txt"),
        dataPath("robustness/binary.bin"),
        dataPath("robustness/mixed_endings.txt"),
        dataPath("robustness/cr_only.txt"),
        dataPath("robustness/empty.txt"),
        dataPath("robustness/no_final_break.txt"),
    };
    return paths;
}

// Mostly lists of existing files; now and then one with a missing file, one that ends in a
// comma (nothing is scanned) or a blank field.
QString randomSource(QRandomGenerator& rng) {
    const quint32 kind = rng.bounded(20);
    if (kind == 0) return QStringLiteral("   ");
    QStringList entries;
    const int count = static_cast<int>(rng.bounded(1, 5));
    for (int i = 0; i < count; ++i) entries << files().at(rng.bounded(files().size()));
    if (kind == 1) entries.insert(rng.bounded(entries.size() + 1), dataPath("missing.txt"));
    if (kind == 2) entries << QString();
    return entries.join(u',');
}

struct Outcome {
    QString results;
    std::optional<QString> status;  // none when the run leaves the status alone
    QStringList failureMessages;
};

// The engine alone on the same source text, with its own file slots: what an undisturbed
// run through the window must end with. Every run that reads a line ends by writing the
// status, so the line counters the quiet surface drops never decide it.
Outcome oracle(const QString& source) {
    QuietSurface surface(QuietSurface::Results::Copy);
    FileSlots fileSlots;
    Scanner scanner(surface, fileSlots);
    surface.source = source.toStdString();
    scanner.startStop();
    Outcome outcome{QString::fromStdString(surface.results), std::nullopt, {}};
    if (surface.status) outcome.status = QString::fromStdString(*surface.status);
    for (const std::string& text : surface.messages)
        outcome.failureMessages << QString::fromStdString(text);
    return outcome;
}

// Only the failure path's boxes; the commands' boxes (About, "No results", a cancelled
// picker) may come at any time.
QStringList failureMessages(const RecordingDesktop& desktop, std::size_t from) {
    QStringList texts;
    for (std::size_t i = from; i < desktop.messages.size(); ++i) {
        const ShownMessage& box = desktop.messages[i];
        if (box.text == QStringLiteral("togbn called by error") ||
            box.title == QStringLiteral("Error encountered"))
            texts << box.text;
    }
    return texts;
}

bool captionMatchesState(const WindowFixture& f) {
    const QString caption = f.scanButton()->text();
    const QString state = f.runState();
    return (state == QStringLiteral("stop") && caption == kStartCaption) ||
           (state == QStringLiteral("start") && caption == kStopCaption);
}

bool slotsClosed(const WindowFixture& f) {
    return !isOpen(f.fileSlots, FileSlots::kScanSlot) &&
           !isOpen(f.fileSlots, FileSlots::kCountSlot);
}

// Does one random thing to the window, now and then, at each turn of the event loop while
// it is armed.
class Chaos {
public:
    Chaos(WindowFixture& f, QRandomGenerator& rng) : f_(f), rng_(rng) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    void arm(int actions) {
        actionsLeft_ = actions;
        scanPressed = false;
        copies.clear();
        timer_.start(0);
    }
    void disarm() { timer_.stop(); }

    bool scanPressed = false;  // a click or an Esc, which stops or restarts the run
    QStringList copies;        // what copies during the run put on the clipboard
    int actionsDone = 0;

private:
    void tick() {
        if (busy_ || actionsLeft_ == 0 || rng_.bounded(100) >= 20) return;
        busy_ = true;
        --actionsLeft_;
        ++actionsDone;
        act(rng_.bounded(8));
        busy_ = false;
    }

    void act(quint32 action) {
        switch (action) {
            case 0:
                QTest::mouseClick(f_.scanButton(), Qt::LeftButton);
                scanPressed = true;
                break;
            case 1: {
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : &f_.window, Qt::Key_Escape);
                scanPressed = true;
                break;
            }
            case 2: {
                const std::size_t before = f_.desktop.clipboardTexts.size();
                f_.copy();
                if (f_.desktop.clipboardTexts.size() > before)
                    copies << f_.desktop.clipboardTexts.back();
                break;
            }
            case 3:
                f_.about();
                break;
            case 4:
                f_.source()->setText(randomSource(rng_));
                break;
            case 5:
                f_.source()->setFocus();
                QTest::keyClicks(f_.source(), QStringLiteral(",x"));
                break;
            case 6:
                // The picker: a confirmed file, or (no answer queued) a cancel and its box.
                if (rng_.bounded(2) == 0) {
                    f_.desktop.fileAnswers.push_back(
                        FileChoice::confirmed(files().at(rng_.bounded(files().size()))));
                }
                f_.pickFile();
                f_.desktop.fileAnswers.clear();
                break;
            case 7:
                // Two clicks handled at one yield: the second starts a run inside the run.
                QTest::mouseClick(f_.scanButton(), Qt::LeftButton);
                QTest::mouseClick(f_.scanButton(), Qt::LeftButton);
                scanPressed = true;
                break;
        }
    }

    WindowFixture& f_;
    QRandomGenerator& rng_;
    QTimer timer_;
    int actionsLeft_ = 0;
    bool busy_ = false;
};

}  // namespace

class RoughHandlingTest : public QObject {
    Q_OBJECT

private slots:
    void randomActionsDuringRunsKeepWindowConsistent_data();
    void randomActionsDuringRunsKeepWindowConsistent();
    void closingAtRandomMomentsEndsCleanly_data();
    void closingAtRandomMomentsEndsCleanly();
};

void RoughHandlingTest::randomActionsDuringRunsKeepWindowConsistent_data() {
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) QTest::addRow("seed %u", seed) << seed;
}

void RoughHandlingTest::randomActionsDuringRunsKeepWindowConsistent() {
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    WindowFixture f;
    QVERIFY(f.showActive());
    Chaos chaos(f, rng);
    int undisturbed = 0;
    constexpr int kRuns = 30;
    for (int run = 1; run <= kRuns; ++run) {
        const QString where = QStringLiteral("seed %1, run %2").arg(seed).arg(run);
        const QString source = randomSource(rng);
        f.source()->setText(source);
        const std::size_t messagesBefore = f.desktop.messages.size();
        chaos.arm(static_cast<int>(rng.bounded(4)));
        f.scanButton()->click();
        chaos.disarm();

        QVERIFY2(!f.runUnderWay(), qPrintable(where));
        QVERIFY2(captionMatchesState(f), qPrintable(where));
        QVERIFY2(slotsClosed(f), qPrintable(where));
        QCOMPARE(f.window.windowTitle(), kAppTitle);
        QVERIFY2(!f.progress()->isVisible(), qPrintable(where));
        if (!chaos.scanPressed) {
            ++undisturbed;
            const Outcome expected = oracle(source);
            const QString shown = copiedResults(f);
            QVERIFY2(shown == expected.results, qPrintable(where + u' ' + source));
            if (expected.status) QCOMPARE(f.status()->text(), *expected.status);
            QCOMPARE(failureMessages(f.desktop, messagesBefore), expected.failureMessages);
            // The box is renewed file by file, so anything copied on the way is a start of it.
            for (const QString& copy : chaos.copies)
                QVERIFY2(shown.startsWith(copy), qPrintable(where + u' ' + copy));
        }
        // A start that found nothing to scan leaves the button armed; one click disarms it.
        if (f.runState() == QStringLiteral("start")) {
            f.scanButton()->click();
            QCOMPARE(f.runState(), QStringLiteral("stop"));
            QCOMPARE(f.scanButton()->text(), kStartCaption);
        }
    }
    QVERIFY(chaos.actionsDone >= kRuns / 4);
    QVERIFY(undisturbed > kRuns / 4);

    // Still usable: an undisturbed run shows what the engine alone finds.
    const QString source = files().join(u',');
    f.source()->setText(source);
    f.scanButton()->click();
    QCOMPARE(copiedResults(f), oracle(source).results);
    QCOMPARE(f.status()->text(), *oracle(source).status);
}

void RoughHandlingTest::closingAtRandomMomentsEndsCleanly_data() {
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {11u, 12u, 13u}) QTest::addRow("seed %u", seed) << seed;
}

// A close during a run stops it and closes the window once it has unwound; the user may
// click the scan button again in between, or close twice. Afterwards the window is gone for
// good and can be destroyed.
void RoughHandlingTest::closingAtRandomMomentsEndsCleanly() {
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    for (int round = 1; round <= 15; ++round) {
        const QString where = QStringLiteral("seed %1, round %2").arg(seed).arg(round);
        auto f = std::make_unique<WindowFixture>();
        QVERIFY(f->showActive());
        f->source()->setText(randomSource(rng));

        // A first, undisturbed run tells how many turns of the loop a run takes, so the
        // close can fall on any of them.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(0);
        f->scanButton()->click();
        timer.stop();
        const int runTicks = ticks;
        if (f->runState() == QStringLiteral("start"))
            f->scanButton()->click();  // nothing was scanned

        const int closeAt = runTicks > 0 ? static_cast<int>(rng.bounded(1, runTicks + 1)) : 0;
        const quint32 afterClose = rng.bounded(4);  // 1: click again, 2: close again
        const bool closeInFailureBox = rng.bounded(4) == 0;
        bool closeRequested = false;
        auto requestClose = [&] {
            closeRequested = true;
            f->window.close();
        };
        ticks = 0;
        QObject::disconnect(&timer, nullptr, nullptr, nullptr);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            if (ticks == closeAt) requestClose();
            if (ticks == closeAt + 1 && afterClose == 1)
                QTest::mouseClick(f->scanButton(), Qt::LeftButton);
            if (ticks == closeAt + 1 && afterClose == 2) requestClose();
        });
        if (closeInFailureBox) {
            f->desktop.whileMessageShown = [&](const ShownMessage&) { requestClose(); };
        }
        timer.start(0);
        f->scanButton()->click();
        timer.stop();

        if (!closeRequested) requestClose();  // the run had nothing to wait for: an idle close
        QVERIFY2(!f->window.isVisible(), qPrintable(where));
        QVERIFY2(!f->runUnderWay(), qPrintable(where));
        QVERIFY2(slotsClosed(*f), qPrintable(where));
        QVERIFY2(captionMatchesState(*f), qPrintable(where));
        f.reset();
    }
}

QTEST_MAIN(RoughHandlingTest)
#include "rough_handling_test.moc"
