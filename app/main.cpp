#include <QApplication>

#include "window/main_window.h"
#include "window/qt_desktop_services.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quarnel::QtDesktopServices desktop;
    quarnel::Main window(desktop);
    window.show();
    return app.exec();
}
