#pragma once

class QLineEdit;
class QWidget;

namespace quarnel {

class DesktopServices;
class ResultsBox;

// The window's commands besides the scan. Each is one click's whole work and keeps no state,
// so it may also run inside a scan's event pump.

// Lets the user pick a file whose path then replaces the source field's text.
void pickSourceFile(DesktopServices& desktop, QWidget* owner, QLineEdit& sourceField);

// Puts the results box's text on the clipboard, or says there is nothing to copy.
void copyResults(DesktopServices& desktop, QWidget* owner, const ResultsBox& resultsBox);

void showAbout(DesktopServices& desktop, QWidget* owner);

}  // namespace quarnel
