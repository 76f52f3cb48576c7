#include <QApplication>

#include "app/display_check.h"
#include "scan/run/file_slots.h"
#include "window/main_window.h"
#include "window/qt_desktop_services.h"

int main(int argc, char* argv[]) {
    if (!quarnel::hasDisplay(argc, argv)) {
        quarnel::explainNoDisplay(argc > 0 ? argv[0] : "quarnel-email-extractor");
        return 1;
    }
    QApplication app(argc, argv);
    // What the window is given lives as long as the window, and longer.
    quarnel::QtDesktopServices desktop;
    quarnel::FileSlots fileSlots;
    quarnel::Main window(desktop, fileSlots);
    window.show();
    return app.exec();
}
