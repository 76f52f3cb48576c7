#include "window/main_surface.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "scan/run/texts.h"
#include "window/desktop_services.h"
#include "window/qt_text.h"
#include "window/results_box/results_box.h"

namespace quarnel {
namespace {

// The state word rides on the scan button, as a dynamic property.
constexpr char kRunStateProperty[] = "runState";

}  // namespace

MainSurface::MainSurface(const SurfaceControls& controls, DesktopServices& desktop,
                         std::chrono::milliseconds pumpInterval)
    : controls_(controls), desktop_(desktop), pump_(pumpInterval, [this] { showPendingWrites(); }) {
    setRunState(texts::kStateStop);
}

std::string MainSurface::sourceText() const {
    return controls_.txtFileScan->text().toStdString();
}

bool MainSurface::commaSelected() const {
    return controls_.mailSepOpComma->isChecked();
}

std::string MainSurface::runState() const {
    return runState_;
}

void MainSurface::setRunState(std::string_view word) {
    runState_ = word;
    controls_.bnScan->setProperty(kRunStateProperty, toQString(word));
}

void MainSurface::setCaption(std::string_view caption) {
    controls_.bnScan->setText(toQString(caption));
}

void MainSurface::setTitle(std::string_view title) {
    pending_.title = title;
    pending_.titleCount.reset();
    showPendingWritesUnlessHeld();
}

void MainSurface::setStatus(std::string_view text) {
    pending_.status = text;
    pending_.statusLine.reset();
    showPendingWritesUnlessHeld();
}

void MainSurface::setProgressShown(bool shown) {
    pending_.progressShown = shown;
    showPendingWritesUnlessHeld();
}

void MainSurface::setProgressMaximum(std::int64_t maximum) {
    progress_.setMaximum(maximum);
    pending_.progress = true;
    showPendingWritesUnlessHeld();
}

void MainSurface::setProgressValue(std::int64_t value) {
    progress_.setValue(value);
    pending_.progress = true;
    showPendingWritesUnlessHeld();
}

// After every candidate and before every line: the numbers are kept, and written out only when
// they are shown.
void MainSurface::setTitleCount(std::int64_t mailCtr) {
    pending_.titleCount = mailCtr;
    pending_.title.reset();
    showPendingWritesUnlessHeld();
}

void MainSurface::setLineCounter(std::int64_t lineCtr) {
    progress_.setValue(lineCtr);
    pending_.progress = true;
    pending_.statusLine = lineCtr;
    pending_.status.reset();
    showPendingWritesUnlessHeld();
}

// Nothing is shown between lines stepped over together, so the last one stands for them all.
void MainSurface::setLineCounters(std::int64_t, std::int64_t last) {
    setLineCounter(last);
}

// The box reads the results text where the scanner keeps it; the scanner gives it no other.
void MainSurface::setResults(std::string_view text) {
    controls_.txtDisplayBox->setResults(
        text, text.empty() || !resultsKeeper_ ? nullptr : resultsKeeper_());
}

void MainSurface::showMessage(std::string_view text, std::string_view title, BoxIcon icon) {
    // The box holds up the run; the window behind it should show where the run got to.
    showPendingWrites();
    desktop_.showMessage(controls_.window, toQString(text),
                         toQString(title.empty() ? texts::kAppTitle : title), icon);
}

// Each call weighs what it stands for: the characters walked or the bytes read.
void MainSurface::pumpEvents(std::uint64_t yields, std::uint64_t bytes) {
    pump_.offer(yields + bytes);
}

// Asked as a wait begins and every few milliseconds of it: the clock is read at each.
void MainSurface::waitForRecords() {
    pump_.offer(EventPump::kWorkPerClockRead);
    // Time the run's thread would only wait: the box fills the document of this file's
    // results ahead, a batch at a time, so less is left to fill once the file is done.
    if (resultsSoFar_ && resultsKeeper_)
        controls_.txtDisplayBox->prepare(resultsSoFar_(), resultsKeeper_());
}

void MainSurface::showPendingWrites() {
    if (pending_.title)
        controls_.window->setWindowTitle(toQString(*std::exchange(pending_.title, std::nullopt)));
    if (pending_.titleCount)
        controls_.window->setWindowTitle(
            toQString(texts::scanningTitle(*std::exchange(pending_.titleCount, std::nullopt))));
    if (pending_.status)
        controls_.status->setText(toQString(*std::exchange(pending_.status, std::nullopt)));
    if (pending_.statusLine)
        controls_.status->setText(
            QString::number(*std::exchange(pending_.statusLine, std::nullopt)));
    if (std::exchange(pending_.progress, false)) {
        controls_.prMailCtr->setMaximum(progress_.barMaximum());
        controls_.prMailCtr->setValue(progress_.barValue());
    }
    if (pending_.progressShown)
        controls_.prMailCtr->setVisible(*std::exchange(pending_.progressShown, std::nullopt));
}

void MainSurface::showPendingWritesUnlessHeld() {
    if (holds_ == 0) showPendingWrites();
}

}  // namespace quarnel
