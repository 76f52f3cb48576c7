#include "window/file_filters.h"

namespace quarnel {

const QList<FileFilter>& sourceFileFilters() {
    // "All Files (*.*)" means every file, as it does on the system the wording comes from;
    // Qt's "*.*" would leave out names without a dot.
    static const QList<FileFilter> filters{
        {QStringLiteral("All Files (*.*)"), {QStringLiteral("*")}},
        {QStringLiteral("HTML Files (*.htm,*.html)"),
         {QStringLiteral("*.htm"), QStringLiteral("*.html")}},
        {QStringLiteral("Email Files (*.eml)"), {QStringLiteral("*.eml")}},
        {QStringLiteral("Text Files"), {QStringLiteral("*.txt")}},
        {QStringLiteral("WordPad Files"), {QStringLiteral("*.rtf")}},
    };
    return filters;
}

QString qtNameFilter(const FileFilter& filter) {
    return QStringLiteral("%1 (%2)").arg(filter.shownAs, filter.patterns.join(u' '));
}

}  // namespace quarnel
