#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace quarnel {

// A button that is nothing but its picture, at its natural size, without border or focus.
// Being a QAbstractButton it keeps the push-button role for assistive tools, which read the
// text the picture shows from text().
class PictureButton : public QAbstractButton {
    Q_OBJECT

public:
    PictureButton(const QPixmap& picture, const QString& shownText, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

}  // namespace quarnel
