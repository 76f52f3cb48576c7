#pragma once

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <chrono>

#include "tests/support/file_slots_under_test.h"
#include "tests/support/window/recording_desktop.h"
#include "window/main_window.h"
#include "window/results_box/results_box.h"

namespace quarnel::testing {

// A Main on a recording desktop, with file slots of its own whose opener a test may set. Its
// event pump serves the loop at every yield, so events posted before a click are handled at
// the run's first yield, not at a time-dependent one.
class WindowFixture {
public:
    RecordingDesktop desktop;
    SettableFileSlots fileSlots;
    Main window{desktop, fileSlots, std::chrono::milliseconds(0)};

    // A widget or menu item of the window by its object name.
    template <typename Control = QWidget>
    Control* control(const char* name) const {
        auto* found = window.findChild<Control*>(QString::fromLatin1(name));
        if (!found) qFatal("no control named %s", name);
        return found;
    }

    QLineEdit* source() const { return control<QLineEdit>("txtFileScan"); }
    QPushButton* scanButton() const { return control<QPushButton>("bnScan"); }
    ResultsBox* results() const { return control<ResultsBox>("txtDisplayBox"); }
    QLabel* status() const { return control<QLabel>("status"); }
    QProgressBar* progress() const { return control<QProgressBar>("prMailCtr"); }

    // The state word, "stop" or "start", which rides on the scan button (README, "Names").
    QString runState() const;
    // Whether a run is under way, as the window itself tells: it refuses to close until the
    // run has unwound. Asked with a close event of its own, which closes nothing; meant for
    // where no run should be under way, as a refused close also asks the run to stop.
    bool runUnderWay();

    // Shows the window and makes it active, which window-wide keys need.
    bool showActive();

    // The user's commands, through the controls and menu items that give them.
    void clickScan() const;
    void pickFile() const;  // a click on the Browse picture
    void copy() const;      // "Copy to Clipboard"
    void about() const;     // the About item
};

// Path of a file under tests/data/window.
QString dataFile(const QString& name);

// Runs action at the scan's next yield, or at the next turn of the event loop when idle.
void atNextYield(std::function<void()> action);

}  // namespace quarnel::testing
