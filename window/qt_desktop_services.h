#pragma once

#include <QAbstractNativeEventFilter>
#include <QStringView>
#include <memory>

#include "window/desktop_services.h"

class QFileDialog;
class QMessageBox;
class QStyle;

namespace quarnel {

// The real desktop: QMessageBox, QFileDialog and the system clipboard (which, on X, serves
// large texts to other programs in slices: makeX11TextSelection). Made after the application.
class QtDesktopServices : public DesktopServices {
public:
    QtDesktopServices();

    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     BoxIcon icon) override;
    FileChoice chooseFile(QWidget* owner, const QList<FileFilter>& filters,
                          qsizetype selected) override;
    void setClipboardData(std::unique_ptr<QMimeData> data) override;

private:
    std::unique_ptr<QAbstractNativeEventFilter> x11Selection_;
};

// The open-file dialog chooseFile() shows: Qt's own on every desktop, for one file, existing
// or not, with the filters shown exactly as given, matched whatever the case of a name, and no
// title, folder or default suffix of its own.
std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* owner, const QList<FileFilter>& filters,
                                                qsizetype selected);

// The box showMessage() shows: plain text, one OK button, at least as wide as its whole title
// (titleBarWidth()), as the systems' own boxes are.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const QString& text,
                                            const QString& title, BoxIcon icon);
int titleBarWidth(const QString& title, const QStyle& style);

// What chooseFile() reports when the user cancels.
inline constexpr QStringView kCancelDescription = u"Cancel was selected.";

}  // namespace quarnel
