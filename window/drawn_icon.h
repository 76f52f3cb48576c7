#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>

namespace quarnel {

// Draws a picture into exactly the pixels it is given.
using PictureDrawing = QImage (*)(QSize pixels);

// An icon that our own drawing paints afresh for every size and device pixel ratio it is
// asked for, so neither the title bar's small icon, nor the task bar's large one, nor a
// picture on a screen at 150% or 200% is ever an enlarged or shrunk copy. listedSizes are the
// sizes it names to those who ask which it has (the X title bar sends one image of each);
// it draws any other size just as well. It looks the same in every mode and state: nothing in
// the window is ever disabled or checked.
QIcon drawnIcon(PictureDrawing draw, QList<QSize> listedSizes);

}  // namespace quarnel
