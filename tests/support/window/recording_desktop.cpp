/*
 * Stands in for the desktop: calls are logged in memory, and file dialogs are answered from a
 * queue the test fills beforehand.
 */
#include "tests/support/window/recording_desktop.h"

#include <QMimeData>

namespace quarnel::testing {

void RecordingDesktop::showMessage(QWidget* owner, const QString& text, const QString& title,
                                   BoxIcon icon) {
    owners.push_back(owner);
    messages.push_back({text, title, icon});
    // The box is recorded first, so the callback already finds it in messages; its reference
    // points into that vector and lasts only until the vector changes.
    if (whileMessageShown) whileMessageShown(messages.back());
}

FileChoice RecordingDesktop::chooseFile(QWidget* owner, const QList<FileFilter>& filters,
                                        qsizetype selected) {
    owners.push_back(owner);
    ++fileDialogsShown;
    offeredFilters = filters;
    preselectedFilter = selected;
    // Checked before front(), which is undefined on an empty deque.
    if (fileAnswers.empty()) return FileChoice::failed(QStringLiteral("Cancel was selected."));
    FileChoice answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

void RecordingDesktop::setClipboardData(std::unique_ptr<QMimeData> data) {
    clipboardTexts.push_back(data->text());
}

}  // namespace quarnel::testing
