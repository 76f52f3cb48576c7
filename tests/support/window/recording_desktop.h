#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "window/desktop_services.h"

namespace quarnel::testing {

struct ShownMessage {
    QString text;
    QString title;
    BoxIcon icon;
};

// Answers the window's dialogs in advance and records what it was asked.
class RecordingDesktop : public DesktopServices {
public:
    // Every box in order; whileMessageShown runs while one would be up, e.g. to look at the
    // window behind it.
    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     BoxIcon icon) override;
    std::vector<ShownMessage> messages;
    std::function<void(const ShownMessage&)> whileMessageShown;

    // Answers the file dialogs from fileAnswers, in order; with none left the user cancels.
    FileChoice chooseFile(QWidget* owner, const QList<FileFilter>& filters,
                          qsizetype selected) override;
    std::deque<FileChoice> fileAnswers;
    int fileDialogsShown = 0;
    QList<FileFilter> offeredFilters;
    qsizetype preselectedFilter = -1;

    // The text of each data put on the clipboard, in order.
    void setClipboardData(std::unique_ptr<QMimeData> data) override;
    std::vector<QString> clipboardTexts;

    // The owner of every box and file dialog, in order.
    std::vector<QWidget*> owners;
};

}  // namespace quarnel::testing
