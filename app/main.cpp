#include <QApplication>

#include "app/display_check.h"
#include "window/main_window.h"
#include "window/qt_desktop_services.h"

int main(int argc, char* argv[]) {
    if (!quarnel::hasDisplay(argc, argv)) {
        quarnel::explainNoDisplay(argc > 0 ? argv[0] : "quarnel-email-extractor");
        return 1;
    }
    QApplication app(argc, argv);
    quarnel::QtDesktopServices desktop;
    quarnel::Main window(desktop);
    window.show();
    return app.exec();
}
