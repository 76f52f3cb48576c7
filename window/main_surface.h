#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "scan/run/surface.h"
#include "window/event_pump.h"
#include "window/progress_range.h"

class QLabel;
class QLineEdit;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quarnel {

class DesktopServices;
class ResultsBox;

// The controls of the main window that a scan run reads and writes. Each member keeps its
// control's object name, by which tests find it (README, "Names").
struct SurfaceControls {
    QMainWindow* window = nullptr;  // its title, and the owner of message boxes
    QLineEdit* txtFileScan = nullptr;
    QRadioButton* mailSepOpComma = nullptr;
    QPushButton* bnScan = nullptr;
    QLabel* status = nullptr;
    QProgressBar* prMailCtr = nullptr;
    ResultsBox* txtDisplayBox = nullptr;
};

// The main window as the scan run sees it: it adapts the run's reads and writes to the
// widgets. It holds what a run writes until the window next shows it, keeps the state word,
// and serves the event loop from inside the run through its event pump.
class MainSurface final : public Surface {
public:
    MainSurface(const SurfaceControls& controls, DesktopServices& desktop,
                std::chrono::milliseconds pumpInterval);
    MainSurface(const MainSurface&) = delete;
    MainSurface& operator=(const MainSurface&) = delete;

    // While one is alive, the title, status and progress a run writes wait for the next pump
    // (or showPendingWrites) instead of being written at once. Whoever drives the run holds
    // one around it; they nest, for a start given from inside a run.
    class HeldWrites {
    public:
        explicit HeldWrites(MainSurface& surface) : surface_(surface) { ++surface_.holds_; }
        ~HeldWrites() { --surface_.holds_; }
        HeldWrites(const HeldWrites&) = delete;
        HeldWrites& operator=(const HeldWrites&) = delete;

    private:
        MainSurface& surface_;
    };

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
    // What keeps the bytes of the results text the scan gives in place past its next clear
    // (ResultsText::shareText()): the box hands it to the clipboard, which then never copies
    // them, however large, when the next start empties the results.
    void setResultsKeeper(std::function<std::shared_ptr<const void>()> keeper) {
        resultsKeeper_ = std::move(keeper);
    }

    // The results text as the scan has it now, on the run's thread: while the run waits for
    // other threads, the box fills ahead, hidden, the document it will show (ResultsBox::
    // prepare).
    void setResultsSoFar(std::function<std::string_view()> resultsSoFar) {
        resultsSoFar_ = std::move(resultsSoFar);
    }

    void showMessage(std::string_view text, std::string_view title, BoxIcon icon) override;

    void pumpEvents(std::uint64_t yields, std::uint64_t bytes) override;
    void waitForRecords() override;

    // Writes on the widgets what a run has set since they were last written.
    void showPendingWrites();

private:
    std::function<std::shared_ptr<const void>()> resultsKeeper_;
    std::function<std::string_view()> resultsSoFar_;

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

    void showPendingWritesUnlessHeld();

    SurfaceControls controls_;
    DesktopServices& desktop_;
    PendingWrites pending_;
    // The state word as set on the button, read back without a property lookup: the scan
    // asks for it at every candidate and line.
    std::string runState_;
    ProgressRange progress_;
    EventPump pump_;
    int holds_ = 0;
};

}  // namespace quarnel
