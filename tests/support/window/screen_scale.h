#pragma once

#include <QRectF>

namespace quarnel::testing {

// The dots per inch the tests expect of the window's screen: QUARNEL_EXPECT_DPI, which the
// runs at 150% and 200% set (tests/CMakeLists.txt), or 96, the density of 100%.
int expectedDpi();

// How many device pixels make one of the window's units at dpi.
inline double scaleAt(int dpi) {
    return dpi / 96.0;
}

// A place given in twips, in device pixels at dpi: twips x dpi / 1440.
inline QRectF twipsToDevicePixels(int left, int top, int width, int height, int dpi) {
    const double perTwip = dpi / 1440.0;
    return {left * perTwip, top * perTwip, width * perTwip, height * perTwip};
}

// Whether every edge of actual lies within one device pixel of the same edge of expected.
inline bool withinAPixel(const QRectF& actual, const QRectF& expected) {
    const auto near = [](double a, double b) { return a - b <= 1.0 && b - a <= 1.0; };
    return near(actual.left(), expected.left()) && near(actual.top(), expected.top()) &&
           near(actual.right(), expected.right()) && near(actual.bottom(), expected.bottom());
}

}  // namespace quarnel::testing
