// Main as the surface a scan run reads and writes.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "scan/texts.h"
#include "window/desktop_services.h"
#include "window/main_window.h"
#include "window/qt_text.h"
#include "window/results_box.h"

namespace quarnel {
namespace {

// The state word rides on the button as a dynamic property, where the design puts it.
constexpr char kRunStateProperty[] = "runState";

}  // namespace

std::string Main::sourceText() const {
    return txtFileScan_->text().toStdString();
}

bool Main::commaSelected() const {
    return mailSepOpComma_->isChecked();
}

std::string Main::runState() const {
    return runState_;
}

void Main::setRunState(std::string_view word) {
    runState_ = word;
    bnScan_->setProperty(kRunStateProperty, toQString(word));
}

void Main::setCaption(std::string_view caption) {
    bnScan_->setText(toQString(caption));
}

void Main::setTitle(std::string_view title) {
    pending_.title = title;
    pending_.titleCount.reset();
    showPendingWritesUnlessRunning();
}

void Main::setStatus(std::string_view text) {
    pending_.status = text;
    pending_.statusLine.reset();
    showPendingWritesUnlessRunning();
}

void Main::setProgressShown(bool shown) {
    pending_.progressShown = shown;
    showPendingWritesUnlessRunning();
}

void Main::setProgressMaximum(std::int64_t maximum) {
    progress_.setMaximum(maximum);
    pending_.progress = true;
    showPendingWritesUnlessRunning();
}

void Main::setProgressValue(std::int64_t value) {
    progress_.setValue(value);
    pending_.progress = true;
    showPendingWritesUnlessRunning();
}

// After every candidate and before every line: the numbers are kept, and written out only when
// they are shown.
void Main::setTitleCount(std::int64_t mailCtr) {
    pending_.titleCount = mailCtr;
    pending_.title.reset();
    showPendingWritesUnlessRunning();
}

void Main::setLineCounter(std::int64_t lineCtr) {
    progress_.setValue(lineCtr);
    pending_.progress = true;
    pending_.statusLine = lineCtr;
    pending_.status.reset();
    showPendingWritesUnlessRunning();
}

// Nothing is shown between lines stepped over together, so the last one stands for them all.
void Main::setLineCounters(std::int64_t, std::int64_t last) {
    setLineCounter(last);
}

void Main::setResults(std::string_view text) {
    txtDisplayBox_->setResults(text);
}

void Main::showMessage(std::string_view text, std::string_view title, BoxIcon icon) {
    // The box holds up the run; the window behind it should show where the run got to.
    showPendingWrites();
    desktop_.showMessage(this, toQString(text), toQString(title.empty() ? texts::kAppTitle : title),
                         icon);
}

void Main::pumpEvents() {
    pump_.offer();
}

// One pump serves however many yields came together.
void Main::pumpEvents(std::uint64_t) {
    pump_.offer();
}

void Main::offerEvents() {
    pump_.offer();
}

void Main::showPendingWrites() {
    if (pending_.title) setWindowTitle(toQString(*std::exchange(pending_.title, std::nullopt)));
    if (pending_.titleCount)
        setWindowTitle(
            toQString(texts::scanningTitle(*std::exchange(pending_.titleCount, std::nullopt))));
    if (pending_.status) status_->setText(toQString(*std::exchange(pending_.status, std::nullopt)));
    if (pending_.statusLine)
        status_->setText(QString::number(*std::exchange(pending_.statusLine, std::nullopt)));
    if (std::exchange(pending_.progress, false)) {
        prMailCtr_->setMaximum(progress_.barMaximum());
        prMailCtr_->setValue(progress_.barValue());
    }
    if (pending_.progressShown)
        prMailCtr_->setVisible(*std::exchange(pending_.progressShown, std::nullopt));
}

void Main::showPendingWritesUnlessRunning() {
    if (!scanner_.running()) showPendingWrites();
}

}  // namespace quarnel
