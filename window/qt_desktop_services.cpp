#include "window/qt_desktop_services.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QSpacerItem>
#include <QStyle>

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
    makeMessageBox(owner, text, title, icon)->exec();
}

int titleBarWidth(const QString& title, const QStyle& style) {
    // The title bar's font, which Qt takes from the system where it has one (Windows).
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    // Beside the text: the window's icon, its close button and the margins, each about one
    // title bar high.
    return metrics.horizontalAdvance(title) + 3 * style.pixelMetric(QStyle::PM_TitleBarHeight);
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const QString& text,
                                            const QString& title, BoxIcon icon) {
    auto box =
        std::make_unique<QMessageBox>(messageBoxIcon(icon), title, text, QMessageBox::Ok, owner);
    // Failure descriptions may quote paths; never let them be taken for markup.
    box->setTextFormat(Qt::PlainText);
    // A box sizes itself to its text alone, so a short text ("togbn called by error") would
    // cut the program's name in the title bar; a spacer across the grid widens it to fit.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(titleBarWidth(title, *box->style()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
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
