#pragma once

// What Windows itself reports of a window, in device pixels, where Qt's figures would only
// repeat what Qt asked for. Windows only.
#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace quarnel::testing::native {

// The dots per inch Windows gives the program (HKCU\Control Panel\Desktop LogPixels).
int systemDpi();

// The window's client area (menu bar included: Qt draws its own) and its outer size.
QSize clientSize(const QWidget& window);
QSize frameSize(const QWidget& window);

// The icon the window gave Windows for its title bar (small) or the task bar (big), and the
// size Windows shows it at.
QImage windowIcon(const QWidget& window, bool big);
QSize systemIconSize(bool big);

// Pixels the title bar needs for title: the text in the system's caption font, the window's
// small icon and its close button.
int titleBarNeeds(const QString& title);

}  // namespace quarnel::testing::native
