#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quarnel {

// One entry of the open-file dialog's type list: what the user reads, and what it selects.
struct FileFilter {
    QString shownAs;
    QStringList patterns;

    bool operator==(const FileFilter&) const = default;
};

// The source file types offered by the file picker, in the order shown.
const QList<FileFilter>& sourceFileFilters();

// The filter the picker opens with: HTML, the usual source of addresses.
inline constexpr qsizetype kPreselectedSourceFilter = 1;

// The filter as a Qt name filter: Qt reads the patterns from the last pair of parentheses,
// and with QFileDialog::HideNameFilterDetails it shows only what comes before them, which
// is shownAs exactly, even where shownAs has parentheses of its own or none at all.
QString qtNameFilter(const FileFilter& filter);

}  // namespace quarnel
