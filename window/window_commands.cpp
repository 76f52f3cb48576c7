#include "window_commands.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "desktop_services.h"
#include "qt_text.h"
#include "texts.h"

namespace quarnel {
namespace {

QString appTitle() {
    return toQString(texts::kAppTitle);
}

// Only spaces count as blank here, like everywhere else results are judged.
bool isBlank(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

}  // namespace

void pickSourceFile(DesktopServices& desktop, QWidget* owner, QLineEdit& sourceField) {
    const FileChoice choice =
        desktop.chooseFile(owner, sourceFileFilters(), kPreselectedSourceFilter);
    if (choice.isConfirmed())
        sourceField.setText(choice.path());
    else
        desktop.showMessage(owner, choice.failure(), appTitle(), BoxIcon::None);
}

void copyResults(DesktopServices& desktop, QWidget* owner, const QPlainTextEdit& resultsBox) {
    const QString results = resultsBox.toPlainText();
    if (isBlank(results)) {
        desktop.showMessage(owner,
                            QStringLiteral("There are no results to be copied to the clipboard."),
                            QStringLiteral("No results"), BoxIcon::Information);
        return;
    }
    desktop.setClipboardText(results);
}

void showAbout(DesktopServices& desktop, QWidget* owner) {
    desktop.showMessage(owner, appTitle() + QStringLiteral(" . Written by the Quarnel team."),
                        appTitle(), BoxIcon::None);
}

}  // namespace quarnel
