#pragma once

#include <QMainWindow>
#include <chrono>
#include <optional>
#include <string>

#include "scan/scanner.h"
#include "scan/surface.h"
#include "window/event_pump.h"
#include "window/progress_range.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quarnel {

class DesktopServices;
class PictureButton;
class ResultsBox;

// The program's one window. It lays out the controls, routes the user's actions to the scan
// and the window commands, and is the surface the scan reads and writes.
class Main : public QMainWindow, public Surface {
    Q_OBJECT

public:
    explicit Main(DesktopServices& desktop,
                  std::chrono::milliseconds pumpInterval = EventPump::kDefaultInterval,
                  QWidget* parent = nullptr);

    const Scanner& scanner() const { return scanner_; }

    std::string sourceText() const override;
    bool commaSelected() const override;
    std::string runState() const override;

    void setRunState(std::string_view word) override;
    void setCaption(std::string_view caption) override;
    void setTitle(std::string_view title) override;
    void setStatus(std::string_view text) override;
    void setProgressShown(bool shown) override;
    void setProgressMaximum(std::int64_t maximum) override;
    void setProgressValue(std::int64_t value) override;
    void setTitleCount(std::int64_t mailCtr) override;
    void setLineCounter(std::int64_t lineCtr) override;
    void setLineCounters(std::int64_t first, std::int64_t last) override;
    void setResults(std::string_view text) override;

    void showMessage(std::string_view text, std::string_view title, BoxIcon icon) override;

    void pumpEvents() override;
    void pumpEvents(std::uint64_t times) override;
    void offerEvents() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Writes a run makes to the title, status and progress bar are held here and shown at
    // the next pump: a scan sets them per line or per candidate, far more often than anyone
    // can see, and each widget write costs a repaint request. They are kept as the engine
    // gave them, so holding one costs a copy into a reused buffer and no conversion.
    struct PendingWrites {
        // Each write replaces the other of its pair: the count or the line number is kept in
        // place of the text it stands for.
        std::optional<std::string> title;
        std::optional<std::int64_t> titleCount;
        std::optional<std::string> status;
        std::optional<std::int64_t> statusLine;
        std::optional<bool> progressShown;
        bool progress = false;
    };

    void buildMenus();
    void buildControls();
    void buildSeparatorGroup();
    void setFocusOrder();
    void bindEscapeToScanButton();

    void onScanClicked();
    void showPendingWrites();
    void showPendingWritesUnlessRunning();

    DesktopServices& desktop_;

    QLabel* label1_ = nullptr;
    PictureButton* image1_ = nullptr;
    QLabel* status_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QRadioButton* mailSepOpLBr_ = nullptr;
    QRadioButton* mailSepOpComma_ = nullptr;
    ResultsBox* txtDisplayBox_ = nullptr;
    QPushButton* bnScan_ = nullptr;
    QLineEdit* txtFileScan_ = nullptr;
    QProgressBar* prMailCtr_ = nullptr;

    PendingWrites pending_;
    // The state word as set on the button, read back without a property lookup: the scan
    // asks for it at every candidate and line.
    std::string runState_;
    ProgressRange progress_;
    EventPump pump_;
    Scanner scanner_;
    bool closeWhenIdle_ = false;
};

}  // namespace quarnel
