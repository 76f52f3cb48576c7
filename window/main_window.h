#pragma once

#include <QMainWindow>
#include <chrono>
#include <memory>

#include "window/event_pump.h"
#include "window/main_surface.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quarnel {

class DesktopServices;
class FileSlots;
class PictureButton;
class ResultsBox;
class Scanner;

// The program's one window. It lays out the controls and routes the user's actions to the
// scan and the window commands. It owns the scanner and the surface the scanner reads and
// writes through, and drives the runs. The desktop and the file slots are given: whoever makes
// the window (main(), a test) owns them and keeps them while the window lives.
class Main : public QMainWindow {
    Q_OBJECT

public:
    Main(DesktopServices& desktop, FileSlots& fileSlots,
         std::chrono::milliseconds pumpInterval = EventPump::kDefaultInterval,
         QWidget* parent = nullptr);
    // The results box lets go of the results text before the scanner that keeps it goes.
    ~Main() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    void buildSeparatorGroup();
    void setFocusOrder();
    void bindEscapeToScanButton();

    void onScanClicked();

    DesktopServices& desktop_;

    // The controls a scan run reads and writes, and the rest.
    // Named after their controls' object names, by which tests find them (README, "Names").
    SurfaceControls controls_;
    QLabel* label1_ = nullptr;
    PictureButton* image1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QRadioButton* mailSepOpLBr_ = nullptr;

    // Made once the controls the surface writes exist; the scanner, which holds the surface,
    // goes first.
    std::unique_ptr<MainSurface> surface_;
    std::unique_ptr<Scanner> scanner_;
    bool closeWhenIdle_ = false;
};

}  // namespace quarnel
