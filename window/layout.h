#pragma once

#include <QRect>
#include <QSize>

namespace quarnel::layout {

// Places and sizes are kept in twips, the unit the window's layout is given in, so this table
// reads against it line by line. toPixels() is the one place they become pixels.
struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch at 96 dots per inch

constexpr QRect toPixels(Twips t) {
    return {t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel,
            t.height / kTwipsPerPixel};
}

constexpr QSize toPixels(int widthTwips, int heightTwips) {
    return {widthTwips / kTwipsPerPixel, heightTwips / kTwipsPerPixel};
}

// The client area under the menu bar.
inline constexpr int kClientWidth = 8940;
inline constexpr int kClientHeight = 5325;

// Back to front. The three at the right reach a few pixels past the client area's right edge;
// the window clips them there.
// clang-format off
//                                     left   top  width height
inline constexpr Twips kFrame1         {3210, 1470, 2625,  525};
inline constexpr Twips kMailSepOpLBr   {1380,  210, 1215,  285};  // inside Frame1
inline constexpr Twips kMailSepOpComma {-120,  480, 1575,  255};  // inside Frame1
inline constexpr Twips kTxtDisplayBox  {6120,  240, 2895, 4050};
inline constexpr Twips kBnScan         { 210, 1680, 2475,  405};
inline constexpr Twips kTxtFileScan    { 180, 1200, 3195,  315};
inline constexpr Twips kPrMailCtr      {6120, 4320, 2865,  225};
inline constexpr Twips kImage1         {3480, 1200, 1500,  435};
inline constexpr Twips kStatus         {6120, 4320, 2835,  225};
inline constexpr Twips kLabel1         {   0,  840, 5595,  435};
// clang-format on

// Font sizes in points, turned into pixels at 96 dots per inch like the layout, so text keeps
// fitting its fixed boxes whatever the screen's logical density.
inline constexpr double kControlPoints = 8.25;
inline constexpr double kSourceFieldPoints = 9;
inline constexpr double kStatusPoints = 6.75;

// Sizes are positive, so adding one half rounds to nearest as std::lround would, which is not
// constexpr.
constexpr int pointsToPixels(double points) {
    return static_cast<int>(points * 96 / 72 + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

}  // namespace quarnel::layout
