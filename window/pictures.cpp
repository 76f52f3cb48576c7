#include "window/pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quarnel {
namespace {

constexpr QRgb kTeal = qRgb(0, 128, 128);

QImage opaqueCanvas(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill must come before any painting;
    // antialiased edges then blend into the teal.
    image.fill(kTeal);
    return image;
}

QFont pictureFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    // Sized in pixels, not points, so the lettering keeps its proportion to the picture whatever
    // the screen's DPI.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// The largest bold face up to maxPixels that keeps text within width, whatever face the
// system substitutes.
QFont fittingFont(const QString& text, qreal width, int maxPixels) {
    QFont font = pictureFont(maxPixels);
    // Steps down a pixel at a time and stops at 6 even if the text is still too wide.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// Stacked translucent copies widen into a blur, cheaper than an effect and good enough at
// these sizes.
void paintSoftShadow(QPainter& painter, const QPainterPath& shape, QPointF offset) {
    painter.save();
    painter.translate(offset);
    painter.setBrush(Qt::NoBrush);
    // The pens are 8, 6.4, 4.8, 3.2 and 1.6 wide: all five overlap and darken at the outline,
    // while beyond 3.2 units out only the widest still reaches.
    for (int spread = 5; spread >= 1; --spread) {
        painter.setPen(
            QPen(QColor(0, 0, 0, 22), spread * 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shape);
    }
    painter.fillPath(shape, QColor(0, 0, 0, 60));
    painter.restore();
}

void paintShadowedText(QPainter& painter, const QRectF& box, const QString& text, QColor colour) {
    painter.setPen(QColor(0, 0, 0, 70));
    painter.drawText(box.translated(1.2, 1.2), Qt::AlignCenter, text);
    painter.setPen(QColor(0, 0, 0, 35));
    painter.drawText(box.translated(2.0, 2.0), Qt::AlignCenter, text);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QImage paintBrowseButton(QSize pixels) {
    QImage image = opaqueCanvas(pixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Work in the design's coordinates, stretched over the whole canvas: at 150% a 100 x 29
    // picture has 150 x 44 pixels, a shade taller than the design, and its edge must still
    // reach the last row rather than leave a strip of teal there.
    painter.scale(pixels.width() / qreal(kBrowseButtonSize.width()),
                  pixels.height() / qreal(kBrowseButtonSize.height()));
    const QRectF body =
        QRectF(QPointF(0, 0), QSizeF(kBrowseButtonSize)).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = 9;

    QLinearGradient face(body.topLeft(), body.bottomLeft());
    face.setColorAt(0.0, QColor(0x6F, 0xB4, 0xF5));
    face.setColorAt(0.5, QColor(0x1F, 0x6F, 0xD0));
    face.setColorAt(0.52, QColor(0x0B, 0x52, 0xB8));
    face.setColorAt(1.0, QColor(0x2A, 0x86, 0xE6));
    painter.setPen(QPen(QColor(0x08, 0x2E, 0x78), 1));
    painter.setBrush(face);
    painter.drawRoundedRect(body, radius, radius);

    // The gloss: a pale band over the upper half.
    const QRectF glossBox = body.adjusted(3, 2, -3, -body.height() / 2);
    QLinearGradient gloss(glossBox.topLeft(), glossBox.bottomLeft());
    gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 25));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawRoundedRect(glossBox, radius - 3, radius - 3);

    painter.setFont(pictureFont(13));
    paintShadowedText(painter, body, QStringLiteral("Browse"), Qt::white);
    return image;
}

QImage paintAppIcon(QSize size) {
    QImage image = opaqueCanvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Work in the design's coordinates, scaled to fit and centred.
    const qreal scale = std::min(size.width() / qreal(kAppIconDesignSize.width()),
                                 size.height() / qreal(kAppIconDesignSize.height()));
    // The calls act on a point in reverse: it is rotated, scaled, then moved to the centre, so the
    // note is drawn around (0, 0). A 256 x 256 icon takes the smaller of 256 / 90 and 256 / 58,
    // about 2.84.
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.scale(scale, scale);
    painter.rotate(-9);

    const QRectF note(-34, -20, 68, 40);
    const qreal curl = 12;
    QPainterPath sheet;
    sheet.moveTo(note.topLeft());
    sheet.lineTo(note.right() - curl, note.top());
    sheet.lineTo(note.right(), note.top() + curl);
    sheet.lineTo(note.bottomRight());
    sheet.lineTo(note.bottomLeft());
    sheet.closeSubpath();

    paintSoftShadow(painter, sheet, QPointF(2.5, 3));

    QLinearGradient paper(note.topLeft(), note.bottomRight());
    paper.setColorAt(0.0, QColor(0xFF, 0xF6, 0x8F));
    paper.setColorAt(1.0, QColor(0xF2, 0xD0, 0x2E));
    painter.setPen(QPen(QColor(0xB8, 0x94, 0x10), 0.8));
    painter.setBrush(paper);
    painter.drawPath(sheet);

    // The curled-over corner, its underside darker and catching a little light.
    QPainterPath fold;
    fold.moveTo(note.right() - curl, note.top());
    // The control point (23, -9) lies inside the sheet, so the curve bows inward from the cut
    // between (22, -20) and (34, -8).
    fold.quadTo(note.right() - curl + 1, note.top() + curl - 1, note.right(), note.top() + curl);
    fold.lineTo(note.right() - curl * 0.95, note.top() + curl * 0.9);
    fold.closeSubpath();
    QLinearGradient underside(QPointF(note.right() - curl, note.top() + curl),
                              QPointF(note.right() - curl / 2, note.top() + curl / 2));
    underside.setColorAt(0.0, QColor(0xC9, 0xA2, 0x1A));
    underside.setColorAt(1.0, QColor(0xFF, 0xF3, 0xA8));
    painter.setBrush(underside);
    painter.drawPath(fold);

    const QString label = QStringLiteral("Email Ext");
    const QRectF textBox = note.adjusted(4, 5, -6, 0);
    // Fitted to 58 design units, before the painter's scaling, so the chosen font size is the same
    // for every icon size.
    painter.setFont(fittingFont(label, textBox.width(), 12));
    paintShadowedText(painter, textBox, label, Qt::black);
    return image;
}

}  // namespace quarnel
