#include "window/window_commands.h"

#include <QLineEdit>
#include <QMimeData>

#include "scan/run/texts.h"
#include "window/desktop_services.h"
#include "window/qt_text.h"
#include "window/results_box/results_box.h"

namespace quarnel {
namespace {

QString appTitle() {
    return toQString(texts::kAppTitle);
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

// The box's exact text, whether or not it has finished showing it. It goes to the clipboard as
// UTF-8 bytes that are copied while the loop turns, so even a text of a hundred megabytes
// leaves the window free at once.
void copyResults(DesktopServices& desktop, QWidget* owner, const ResultsBox& resultsBox) {
    if (resultsBox.isBlank()) {  // only spaces count as blank, as everywhere results are judged
        desktop.showMessage(owner,
                            QStringLiteral("There are no results to be copied to the clipboard."),
                            QStringLiteral("No results"), BoxIcon::Information);
        return;
    }
    desktop.setClipboardData(resultsBox.clipboardText());
}

void showAbout(DesktopServices& desktop, QWidget* owner) {
    desktop.showMessage(owner, appTitle() + QStringLiteral(" . Written by the Quarnel team."),
                        appTitle(), BoxIcon::None);
}

}  // namespace quarnel
