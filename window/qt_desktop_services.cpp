#include "window/qt_desktop_services.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>

#include "window/x11_text_selection.h"

namespace quarnel {
namespace {

QMessageBox::Icon messageBoxIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Critical:
            return QMessageBox::Critical;
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QtDesktopServices::QtDesktopServices() : x11Selection_(makeX11TextSelection()) {}

void QtDesktopServices::showMessage(QWidget* owner, const QString& text, const QString& title,
                                    BoxIcon icon) {
    QMessageBox box(messageBoxIcon(icon), title, text, QMessageBox::Ok, owner);
    // Failure descriptions may quote paths; never let them be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

FileChoice QtDesktopServices::chooseFile(QWidget* owner, const QList<FileFilter>& filters,
                                         qsizetype selected) {
    const auto dialog = makeOpenFileDialog(owner, filters, selected);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return FileChoice::failed(kCancelDescription.toString());
    return FileChoice::confirmed(dialog->selectedFiles().constFirst());
}

void QtDesktopServices::setClipboardData(std::unique_ptr<QMimeData> data) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setMimeData(data.release());
}

std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* owner, const QList<FileFilter>& filters,
                                                qsizetype selected) {
    auto dialog = std::make_unique<QFileDialog>(owner);
    // Qt's own dialog on every desktop: a desktop's picker (GTK's, on GNOME-family desktops)
    // drops the bracketed part of "All Files (*.*)" and matches patterns case-sensitively, so
    // PAGE.HTM would hide under the HTML type. Set first, as Qt takes it only before the rest.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    QStringList nameFilters;
    for (const FileFilter& filter : filters) nameFilters << qtNameFilter(filter);
    dialog->setNameFilters(nameFilters);
    if (selected >= 0 && selected < nameFilters.size())
        dialog->selectNameFilter(nameFilters.at(selected));
    return dialog;
}

}  // namespace quarnel
