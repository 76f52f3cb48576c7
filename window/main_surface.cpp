// Main as the surface a scan run reads and writes.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "desktop_services.h"
#include "main_window.h"
#include "qt_text.h"
#include "texts.h"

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
    return bnScan_->property(kRunStateProperty).toString().toStdString();
}

void Main::setRunState(std::string_view word) {
    bnScan_->setProperty(kRunStateProperty, toQString(word));
}

void Main::setCaption(std::string_view caption) {
    bnScan_->setText(toQString(caption));
}

void Main::setTitle(std::string_view title) {
    pending_.title = toQString(title);
    showPendingWritesUnlessRunning();
}

void Main::setStatus(std::string_view text) {
    pending_.status = toQString(text);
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

// The only writer of the results box, so a faster way to show a huge text has one place to go.
// Results hold nothing but address characters and separators, all ASCII.
void Main::setResults(std::string_view text) {
    txtDisplayBox_->setPlainText(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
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
    if (pending_.title) setWindowTitle(*std::exchange(pending_.title, std::nullopt));
    if (pending_.status) status_->setText(*std::exchange(pending_.status, std::nullopt));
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
