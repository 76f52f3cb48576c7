#include "window/window_commands.h"

#include <QLineEdit>

#include "scan/texts.h"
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

// The box's exact text, whether or not it has finished showing it.
void copyResults(DesktopServices& desktop, QWidget* owner, const ResultsBox& resultsBox) {
    if (resultsBox.isBlank()) {  // only spaces count as blank, as everywhere results are judged
        desktop.showMessage(owner,
                            QStringLiteral("There are no results to be copied to the clipboard."),
                            QStringLiteral("No results"), BoxIcon::Information);
        return;
    }
    desktop.setClipboardText(resultsBox.text());
}

void showAbout(DesktopServices& desktop, QWidget* owner) {
    desktop.showMessage(owner, appTitle() + QStringLiteral(" . Written by the Quarnel team."),
                        appTitle(), BoxIcon::None);
}

}  // namespace quarnel
