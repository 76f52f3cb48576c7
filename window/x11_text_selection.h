#pragma once

#include <QAbstractNativeEventFilter>
#include <memory>

namespace quarnel {

// Serves a large ClipboardText on the clipboard or the selection (the middle button's paste)
// to other X programs a slice at a time, in X's incremental transfer (INCR). Qt would send it
// in slices of the X server's largest request (16 MiB), each a long write that holds the window
// up, and its transfer would keep reading the text's bytes in place after the results box had
// let go of them. Here each transfer holds the text's ClipboardBytes, so it reads the copy of
// their own once the box lets go, and sends one slice when the reader asks for it. Texts of one
// slice or less, other formats and other requests stay with Qt.
//
// Installed as the application's filter of native events; null where the window does not run
// on X (offscreen, Wayland, other systems) or the program was built without XCB.
std::unique_ptr<QAbstractNativeEventFilter> makeX11TextSelection();

}  // namespace quarnel
