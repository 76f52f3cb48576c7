// One scan through the real window, offscreen unless QT_QPA_PLATFORM says otherwise: from the
// click on the scan button to the idle window with its results box filled and painted, then
// "Copy to Clipboard" and, on an X display with xclip, another program reading the clipboard.
// Prints one line of key=value pairs:
//   scan_ms        click to painted idle window
//   gap_ms         longest time the event loop went unserved in that span
//   gap_end_ms     when that longest gap ended, counted from the click
//   end_gap_ms     longest gap from the end of the run (the click's return) to the painted window
//   end_gap_cpu_ms processor time the window's thread had in that gap (far less: it waited)
//   run_cpu_ms     processor time of the window's thread, which the run executes on, in that span
//   cpu_ms         processor time of the whole process in that span: the run's thread, the
//                  reader threads of the files (the rest, beside Qt's few threads of its own)
//   peak_rss_kib   peak resident memory of the process (Qt included) up to the painted window
//   start_rss_kib  peak resident memory before the click
//   addresses      the count in the end summary
//   results_chars  characters of results text in the results box
//   copy_gap_ms    longest gap from "Copy to Clipboard" (on X: from the end of the read at
//                  once) until 300 ms after
//   copy_ready_ms  from "Copy to Clipboard" until the clipboard holds the text
//   paste_ms       time xclip took to read the whole clipboard ("-" without X or xclip)
//   paste_gap_ms   longest gap while it read
//   paste_gap_cpu_ms  processor time the window's thread had in that gap
//   pasted         "exact" when xclip read exactly the results text, else "differs" (or "-")
//   at_once_paste_ms, at_once_paste_gap_ms, at_once_paste_gap_cpu_ms, at_once_pasted
//                  the same for xclip reading the clipboard at once after "Copy to Clipboard"
//                  (the gap counts from the click), as a clipboard manager reads every new
//                  copy; the paste above comes later
//   copy_rss_kib   peak resident memory over the run, the copy and the paste
//   end_key_gap_ms longest gap from Ctrl+End in the results box until 300 ms after
//   end_key_ms     from Ctrl+End until the box has handled it and what it posted
//   all_rss_kib    peak resident memory over all of the above and Ctrl+End
//   peak_ratio     all_rss_kib over the results text's size
//   restart_gap_ms longest gap from the next start (a scan of an empty file, which empties the
//                  results while the clipboard still holds them) until its run has ended
//   restart_rss_kib peak resident memory up to then
//   restart_pasted xclip reading the clipboard after that start: "exact" when it read the
//                  first run's results, else "differs" (or "-")
//
// usage: window_run_bench FILE
#include <sys/resource.h>
#include <time.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/window/answering_desktop.h"
#include "bench/window/loop_gap_meter.h"
#include "scan/run/file_slots.h"
#include "scan/run/texts.h"
#include "window/main_window.h"
#include "window/results_box/results_box.h"

namespace {

using Clock = std::chrono::steady_clock;

long peakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

double cpuMilliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), text.size());
}

// The window as the user sees it, found by the names its controls carry.
struct Controls {
    QLineEdit* source = nullptr;
    QAbstractButton* scan = nullptr;
    QLabel* status = nullptr;
    quarnel::ResultsBox* results = nullptr;

    explicit Controls(const QWidget& window)
        : source(window.findChild<QLineEdit*>(QStringLiteral("txtFileScan"))),
          scan(window.findChild<QAbstractButton*>(QStringLiteral("bnScan"))),
          status(window.findChild<QLabel*>(QStringLiteral("status"))),
          results(window.findChild<quarnel::ResultsBox*>(QStringLiteral("txtDisplayBox"))) {}

    bool complete() const { return source && scan && status && results; }

    // Idle again with the end summary, or with the note a failure leaves, and the results box
    // showing the whole results text (it fills across turns of the event loop).
    bool runEnded() const {
        return scan->text() == qt(quarnel::texts::kStartCaption) &&
               (status->text().endsWith(QStringLiteral(" mail(s) found")) ||
                status->text() == qt(quarnel::texts::kDoneAfterFailure)) &&
               results->isFilled();
    }
};

bool waitUntilExposed(QWidget& window) {
    const QDeadlineTimer deadline(10'000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.windowHandle() && window.windowHandle()->isExposed()) return true;
    }
    return false;
}

// Serves the loop for a while, as an idle window would be.
void serveLoop(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// A time in milliseconds, or "-" where it was not measured (below zero).
std::string orDash(double ms) {
    return ms < 0 ? "-" : QString::number(ms, 'f', 1).toStdString();
}

struct Paste {
    double ms = -1;
    double gapMs = -1;
    double gapCpuMs = -1;
    const char* outcome = "-";
};

// Another program that reads the whole clipboard when told to, while the window serves its
// loop; only on an X display with xclip at hand. It is started before the run: forking a
// process that holds hundreds of megabytes takes long enough to be taken for a gap.
class PasteElsewhere {
public:
    PasteElsewhere() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
            QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
            return;
        }
        reader_.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("read go && xclip -o -selection clipboard | sha1sum")});
        ready_ = reader_.waitForStarted();
    }

    Paste paste(quarnel::bench::LoopGapMeter& meter, const QByteArray& expectedSum) {
        Paste paste;
        if (!ready_) return paste;
        QEventLoop untilRead;
        QObject::connect(&reader_, &QProcess::finished, &untilRead, &QEventLoop::quit);
        meter.startPhase();
        const auto started = Clock::now();
        reader_.write("go\n");
        untilRead.exec();
        paste.ms = milliseconds(Clock::now() - started);
        paste.gapMs = milliseconds(meter.closePhase());
        paste.gapCpuMs = milliseconds(meter.phaseLongestCpu());
        paste.outcome =
            reader_.readAllStandardOutput().startsWith(expectedSum + ' ') ? "exact" : "differs";
        return paste;
    }

private:
    QProcess reader_;
    bool ready_ = false;
};

// What a paste of the text reads back, hashed as PasteElsewhere's reader hashes it.
QByteArray sha1Of(QByteArrayView text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_run_bench FILE\n");
        return 2;
    }

    quarnel::bench::AnsweringDesktop desktop;
    quarnel::FileSlots fileSlots;
    quarnel::Main window(desktop, fileSlots);
    window.show();
    if (!waitUntilExposed(window)) {
        std::fprintf(stderr, "window_run_bench: the window was never exposed\n");
        return 3;
    }
    QCoreApplication::processEvents();  // the first paint, before the clock runs

    const Controls controls(window);
    if (!controls.complete()) {
        std::fprintf(stderr,
                     "window_run_bench: txtFileScan, bnScan, status or txtDisplayBox "
                     "is missing\n");
        return 3;
    }
    controls.source->setText(QString::fromLocal8Bit(argv[1]));
    PasteElsewhere pasteElsewhere;
    PasteElsewhere pasteAtOnce;
    PasteElsewhere pasteAfterRestart;
    QTemporaryFile emptyFile;
    if (!emptyFile.open()) {
        std::fprintf(stderr, "window_run_bench: no temporary file for the next start\n");
        return 3;
    }
    const long startRss = peakRssKib();

    quarnel::bench::LoopGapMeter meter;
    const auto started = Clock::now();
    const double runCpuStarted = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const double cpuStarted = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    meter.start();
    controls.scan->click();
    meter.startPhase();
    // The run executes inside the click; should it ever go on after it, serve the loop until
    // it has ended, as the program would.
    while (!controls.runEnded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();  // what the run left posted: layouts, update requests
    window.grab();                      // and one full paint of the idle window
    const auto endGap = meter.closePhase();
    const auto endGapCpu = meter.phaseLongestCpu();
    const auto finished = Clock::now();
    const double runCpu = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - runCpuStarted;
    const double cpu = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStarted;
    const auto longest = meter.longest();
    const auto longestEnded = meter.longestEndedAfter();
    const long peakRss = peakRssKib();

    // "Copy to Clipboard", then whatever it left for the loop to do. On X another program reads
    // the copy at once, while it is still being made, as a clipboard manager reads every new
    // copy; the copy's gap then counts from the end of that read, and a later paste follows.
    const QByteArrayView results = controls.results->bytes();
    const auto resultsBytes = static_cast<double>(results.size());
    const bool noResults = results.empty();
    const QByteArray resultsSum = sha1Of(results);
    serveLoop(50);  // a turn after the hashing, which is no gap of the window's
    meter.startPhase();
    const auto copyClicked = Clock::now();
    window.findChild<QAction*>(QStringLiteral("mnuOptionCopy"))->trigger();
    const double copyReadyMs = milliseconds(Clock::now() - copyClicked);
    const Paste atOnce = pasteAtOnce.paste(meter, resultsSum);
    if (atOnce.ms >= 0) {
        serveLoop(50);  // a turn after the check's hashing, which is no gap of the window's
        meter.startPhase();
    }
    serveLoop(300);
    const auto copyGap = meter.closePhase();
    const Paste paste = pasteElsewhere.paste(meter, resultsSum);
    const long copyRss = peakRssKib();

    // Ctrl+End in the box, as a reader of the results goes to their end.
    serveLoop(50);  // a turn after the paste's hashing, which is no gap of the window's
    meter.startPhase();
    const auto endKeyPressed = Clock::now();
    controls.results->setFocus();
    QKeyEvent endKey(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(controls.results, &endKey);
    QCoreApplication::processEvents();
    const double endKeyMs = milliseconds(Clock::now() - endKeyPressed);
    serveLoop(300);
    const auto endKeyGap = meter.closePhase();
    const long allRss = peakRssKib();

    // The next start, over an empty file: it empties the results the clipboard still holds.
    // Its summary is read first, for the one printed is that of the first run.
    const QString firstSummary = controls.status->text();
    const qsizetype shownChars = controls.results->textLength();
    controls.source->setText(emptyFile.fileName());
    meter.startPhase();
    controls.scan->click();
    while (!controls.runEnded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    serveLoop(300);
    const auto restartGap = meter.closePhase();
    const long restartRss = peakRssKib();
    const Paste afterRestart = pasteAfterRestart.paste(meter, resultsSum);
    meter.stop();

    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("(\\d+) mail\\(s\\) found$")).match(firstSummary);
    std::printf(
        "scan_ms=%.1f run_cpu_ms=%.1f cpu_ms=%.1f gap_ms=%.1f gap_end_ms=%.1f end_gap_ms=%.1f "
        "end_gap_cpu_ms=%.1f "
        "peak_rss_kib=%ld start_rss_kib=%ld addresses=%s results_chars=%lld copy_gap_ms=%.1f "
        "copy_ready_ms=%.1f paste_ms=%s paste_gap_ms=%s paste_gap_cpu_ms=%s pasted=%s "
        "at_once_paste_ms=%s at_once_paste_gap_ms=%s at_once_paste_gap_cpu_ms=%s "
        "at_once_pasted=%s copy_rss_kib=%ld end_key_gap_ms=%.1f end_key_ms=%.1f "
        "all_rss_kib=%ld peak_ratio=%.2f restart_gap_ms=%.1f restart_rss_kib=%ld "
        "restart_pasted=%s\n",
        milliseconds(finished - started), runCpu, cpu, milliseconds(longest),
        milliseconds(longestEnded), milliseconds(endGap), milliseconds(endGapCpu), peakRss,
        startRss, found.hasMatch() ? qPrintable(found.captured(1)) : "-",
        static_cast<long long>(shownChars), milliseconds(copyGap), copyReadyMs,
        orDash(paste.ms).c_str(), orDash(paste.gapMs).c_str(), orDash(paste.gapCpuMs).c_str(),
        paste.outcome, orDash(atOnce.ms).c_str(), orDash(atOnce.gapMs).c_str(),
        orDash(atOnce.gapCpuMs).c_str(), atOnce.outcome, copyRss, milliseconds(endKeyGap), endKeyMs,
        allRss, noResults ? 0.0 : static_cast<double>(allRss) * 1024 / resultsBytes,
        milliseconds(restartGap), restartRss, afterRestart.outcome);
    for (const QString& message : desktop.messages()) {
        std::fprintf(stderr, "window_run_bench: message box: %s\n", qPrintable(message));
    }
    // A file without addresses answers the copy with its one "No results" box, as it must.
    const bool onlyNoResultsBox = noResults && desktop.messages().size() == 1 &&
                                  desktop.messages().front().startsWith(u"No results");
    return (desktop.messages().isEmpty() || onlyNoResultsBox) && found.hasMatch() ? 0 : 1;
}
