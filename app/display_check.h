#pragma once

namespace quarnel {

// Whether the program has a graphical display to open its window on: one named by the
// environment, or a platform chosen on the command line. Elsewhere than Linux, always.
bool hasDisplay(int argc, char* argv[]);

// Says on stderr, in words a user of a plain terminal understands, why the window cannot open.
// Without this check Qt aborts with a message about its "xcb" plugin.
void explainNoDisplay(const char* program);

}  // namespace quarnel
