#pragma once

#include <QAbstractNativeEventFilter>
#include <memory>

namespace quarnel {

// Serves a large ClipboardText to other X programs a slice at a time, in X's incremental
// transfer (INCR). Qt would take the whole text at once, so a reader that comes while the
// text is still being copied would hold the window up until the copy is whole, and it would
// send the text in slices of the X server's largest request (16 MiB), each a long write.
// Here each slice is copied (where the copy has not reached it) and sent when the reader asks
// for it. Texts of one slice or less, other formats and other requests stay with Qt.
//
// Installed as the application's filter of native events; null where the window does not run
// on X (offscreen, Wayland, other systems) or the program was built without XCB.
std::unique_ptr<QAbstractNativeEventFilter> makeX11TextSelection();

}  // namespace quarnel
