#include "window/picture_button.h"

#include <QPainter>

namespace quarnel {

PictureButton::PictureButton(const QIcon& picture, QSize size, const QString& shownText,
                             QWidget* parent)
    : QAbstractButton(parent) {
    setIcon(picture);
    setIconSize(size);
    setText(shownText);
    setFocusPolicy(Qt::NoFocus);
}

QSize PictureButton::sizeHint() const {
    return iconSize();
}

// Drawn one device pixel to one: a picture of the screen's resolution needs no scaling.
void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, icon().pixmap(iconSize(), devicePixelRatioF()));
}

}  // namespace quarnel
