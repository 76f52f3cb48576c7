#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace quarnel::appearance {

// The window's fixed colours.
inline constexpr QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);
inline constexpr QRgb kBlack = qRgb(0x00, 0x00, 0x00);
inline constexpr QRgb kSeparatorBlue = qRgb(0x00, 0x00, 0xC0);
inline constexpr QRgb kOptionText = qRgb(0xE0, 0xE0, 0xE0);
// The comma option's background: a fixed light grey, not a palette role, so it looks the same
// under every style.
inline constexpr QRgb kInactiveBorder = qRgb(0xD4, 0xD0, 0xC8);

// Verdana at the given size, or DejaVu Sans where Verdana is not installed.
QFont controlFont(double points);

// The system's colour for the background of selected items, which the window's client area
// wears; taken from the active group so it does not change as the window loses focus.
QColor highlightColour(const QPalette& palette);

}  // namespace quarnel::appearance
