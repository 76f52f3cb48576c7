#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "window/main_window.h"
#include "window/qt_desktop_services.h"

namespace {

// Without a display Qt aborts with a message about its "xcb" plugin, which says little to
// someone who started the program from a plain terminal.
bool hasDisplay(int argc, char* argv[]) {
#if defined(__linux__)
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    }
    return false;
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!hasDisplay(argc, argv)) {
        std::fprintf(stderr,
                     "%s: no graphical display (DISPLAY and WAYLAND_DISPLAY are unset): start it "
                     "in a desktop session\n",
                     argc > 0 ? argv[0] : "quarnel-email-extractor");
        return 1;
    }
    QApplication app(argc, argv);
    quarnel::QtDesktopServices desktop;
    quarnel::Main window(desktop);
    window.show();
    return app.exec();
}
