// One scan through the real window, offscreen: from the click on the scan button to the idle
// window with its results box filled and painted. Prints one line of key=value pairs:
//   scan_ms       click to painted idle window
//   gap_ms        longest time the event loop went unserved in that span
//   gap_end_ms    when that longest gap ended, counted from the click
//   peak_rss_kib  peak resident memory of the process (Qt included)
//   start_rss_kib peak resident memory before the click
//   addresses     the count in the end summary
//   results_chars characters of results text in the results box
//
// usage: window_run_bench FILE
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWindow>
#include <chrono>
#include <cstdio>

#include "bench/window/answering_desktop.h"
#include "bench/window/loop_gap_meter.h"
#include "scan/texts.h"
#include "window/main_window.h"
#include "window/results_box/results_box.h"

namespace {

using Clock = std::chrono::steady_clock;

long peakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_run_bench FILE\n");
        return 2;
    }

    quarnel::bench::AnsweringDesktop desktop;
    quarnel::Main window(desktop);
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
    const long startRss = peakRssKib();

    quarnel::bench::LoopGapMeter meter;
    const auto started = Clock::now();
    meter.start();
    controls.scan->click();
    // The run executes inside the click; should it ever go on after it, serve the loop until
    // it has ended, as the program would.
    while (!controls.runEnded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();  // what the run left posted: layouts, update requests
    window.grab();                      // and one full paint of the idle window
    meter.stop();
    const auto finished = Clock::now();

    const long peakRss = peakRssKib();
    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("(\\d+) mail\\(s\\) found$"))
            .match(controls.status->text());
    std::printf(
        "scan_ms=%.1f gap_ms=%.1f gap_end_ms=%.1f peak_rss_kib=%ld start_rss_kib=%ld "
        "addresses=%s results_chars=%d\n",
        milliseconds(finished - started), milliseconds(meter.longest()),
        milliseconds(meter.longestEndedAfter()), peakRss, startRss,
        found.hasMatch() ? qPrintable(found.captured(1)) : "-",
        static_cast<int>(controls.results->textLength()));
    for (const QString& message : desktop.messages()) {
        std::fprintf(stderr, "window_run_bench: message box: %s\n", qPrintable(message));
    }
    return desktop.messages().isEmpty() && found.hasMatch() ? 0 : 1;
}
