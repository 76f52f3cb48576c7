/*
 * Builds a font sized in pixels through layout::pointsToPixels(), so 8.25 points give 11, and
 * reads the highlight colour from a given palette.
 */
#include "window/appearance.h"

#include "window/layout.h"

namespace quarnel::appearance {

QFont controlFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(layout::pointsToPixels(points));
    font.setWeight(QFont::Normal);
    return font;
}

QColor highlightColour(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Highlight);
}

}  // namespace quarnel::appearance
