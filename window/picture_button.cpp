/*
 * Draws one stored pixmap as the button's whole face, the same in every state.
 */
#include "window/picture_button.h"

#include <QPainter>

namespace quarnel {

PictureButton::PictureButton(const QPixmap& picture, const QString& shownText, QWidget* parent)
    : QAbstractButton(parent), picture_(picture) {
    setText(shownText);
    setFocusPolicy(Qt::NoFocus);
}

QSize PictureButton::sizeHint() const {
    // Divides out the pixmap's device pixel ratio, so 200 pixels at ratio 2 ask for 100.
    return picture_.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

}  // namespace quarnel
