#pragma once

#include <QStringList>

#include "window/qt_desktop_services.h"

namespace quarnel::bench {

// A desktop whose message boxes are dismissed at once, so a failed run cannot hang the
// benchmark; what they said is kept for the report. The clipboard is the real one.
class AnsweringDesktop : public QtDesktopServices {
public:
    void showMessage(QWidget*, const QString& text, const QString& title, BoxIcon) override {
        messages_.append(title + ": " + text);
    }
    FileChoice chooseFile(QWidget*, const QList<FileFilter>&, qsizetype) override {
        return FileChoice::failed(QStringLiteral("no dialog in a benchmark"));
    }

    const QStringList& messages() const { return messages_; }

private:
    QStringList messages_;
};

}  // namespace quarnel::bench
