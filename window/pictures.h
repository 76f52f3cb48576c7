#pragma once

#include <QImage>
#include <QSize>

namespace quarnel {

inline constexpr QSize kBrowseButtonSize{100, 29};
inline constexpr QSize kAppIconDesignSize{90, 58};

// The picture beside the source field: a glossy blue rounded button reading "Browse", its
// corners opaque teal. Drawn into as many pixels as it is given (its design is 100 x 29), so
// a screen at 150% or 200% gets it drawn at its own resolution, not an enlarged copy.
QImage paintBrowseButton(QSize pixels = kBrowseButtonSize);

// The application icon: a tilted yellow note with a curled corner reading "Email Ext", on
// teal. Drawn to fit any size (the design is 90 x 58) so it can also be exported at the
// square sizes desktops want; every pixel is opaque.
QImage paintAppIcon(QSize size = kAppIconDesignSize);

}  // namespace quarnel
