/*
 * Looks only at environment variables and arguments, never contacting a display, so main can
 * refuse with a readable message before it constructs QApplication.
 */
#include "app/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quarnel {

bool hasDisplay(int argc, char* argv[]) {
#if defined(__linux__)
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset: "DISPLAY=" alone gives false.
        return value != nullptr && *value != '\0';
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i) {
        // Only the flag itself is matched; the platform name after it is left to Qt.
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    }
    return false;
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

void explainNoDisplay(const char* program) {
    std::fprintf(stderr,
                 "%s: no graphical display (DISPLAY and WAYLAND_DISPLAY are unset): start it in a "
                 "desktop session\n",
                 program);
}

}  // namespace quarnel
