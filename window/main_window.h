#pragma once

#include <QMainWindow>
#include <chrono>
#include <memory>

#include "scan/scanner.h"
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
class PictureButton;
class ResultsBox;

// The program's one window. It lays out the controls and routes the user's actions to the
// scan and the window commands; what a scan run reads and writes goes through its surface.
class Main : public QMainWindow {
    Q_OBJECT

public:
    explicit Main(DesktopServices& desktop,
                  std::chrono::milliseconds pumpInterval = EventPump::kDefaultInterval,
                  QWidget* parent = nullptr);
    ~Main() override;

    const Scanner& scanner() const { return surface_->scanner(); }
    MainSurface& surface() { return *surface_; }
    const MainSurface& surface() const { return *surface_; }

protected:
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
    SurfaceControls controls_;
    QLabel* label1_ = nullptr;
    PictureButton* image1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QRadioButton* mailSepOpLBr_ = nullptr;

    std::unique_ptr<MainSurface> surface_;  // made once the controls it writes exist
    bool closeWhenIdle_ = false;
};

}  // namespace quarnel
