#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "scan/run/surface.h"
#include "window/file_filters.h"

class QMimeData;
class QWidget;

namespace quarnel {

// What the user chose in the open-file dialog: a path, or why there is none.
class FileChoice {
public:
    static FileChoice confirmed(QString path) { return FileChoice(std::move(path), {}); }
    static FileChoice failed(QString description) { return FileChoice({}, std::move(description)); }

    bool isConfirmed() const { return failure_.isNull(); }
    const QString& path() const { return path_; }
    const QString& failure() const { return failure_; }

private:
    FileChoice(QString path, QString failure)
        : path_(std::move(path)), failure_(std::move(failure)) {}

    QString path_;
    QString failure_;
};

// The modal and system-wide parts of the desktop the window talks to. They sit behind this
// interface so tests can answer them in advance instead of blocking on a real dialog.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // A modal box owned by owner with a single OK button; returns once it is dismissed.
    virtual void showMessage(QWidget* owner, const QString& text, const QString& title,
                             BoxIcon icon) = 0;

    // A modal open-file dialog for one file, offering filters with filters[selected] chosen.
    virtual FileChoice chooseFile(QWidget* owner, const QList<FileFilter>& filters,
                                  qsizetype selected) = 0;

    // Clears the clipboard of every format, then puts data on it (plain text, as the window
    // puts it there).
    virtual void setClipboardData(std::unique_ptr<QMimeData> data) = 0;
};

}  // namespace quarnel
