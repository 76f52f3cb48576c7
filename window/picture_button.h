#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace quarnel {

// A button that is nothing but its picture, at its natural size, without border or focus.
// The picture is an icon asked for at the widget's own device pixel ratio at every paint, so
// it is drawn anew when the window reaches a screen of another scale. Being a QAbstractButton
// it keeps the push-button role for assistive tools, which read the text the picture shows
// from text().
class PictureButton : public QAbstractButton {
    Q_OBJECT

public:
    PictureButton(const QIcon& picture, QSize size, const QString& shownText,
                  QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quarnel
