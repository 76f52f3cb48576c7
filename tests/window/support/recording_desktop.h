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
    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     BoxIcon icon) override;
    FileChoice chooseFile(QWidget* owner, const QList<FileFilter>& filters,
                          qsizetype selected) override;
    void setClipboardText(const QString& text) override;

    // Answers for the coming file dialogs, in order; with none left the user cancels.
    std::deque<FileChoice> fileAnswers;
    // Runs while a message box would be up, e.g. to look at the window behind it.
    std::function<void(const ShownMessage&)> whileMessageShown;

    std::vector<ShownMessage> messages;
    std::vector<QString> clipboardTexts;
    int fileDialogsShown = 0;
    QList<FileFilter> offeredFilters;
    qsizetype preselectedFilter = -1;
    std::vector<QWidget*> owners;
};

}  // namespace quarnel::testing
