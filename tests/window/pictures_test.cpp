// The drawn pictures: their sizes, opaque everywhere, teal where the design says so.
#include "window/pictures.h"

#include <QTest>

using namespace quarnel;

// Paints the pictures into memory and inspects their pixels, with no window involved. Exact
// colours are demanded only at the corners; inside, a range is enough, so shading may change
// without breaking a test. The icon test repeats its checks for each size in its table.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void browseButtonIsBlueWithTealCorners();
    void appIconIsOpaqueAtAnySize_data();
    void appIconIsOpaqueAtAnySize();
};

namespace {

constexpr QRgb kTeal = qRgb(0, 128, 128);

// Stops at the first pixel that is not fully opaque. An empty image would pass, so both callers
// compare the size first.
bool everyPixelOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255) return false;
    return true;
}

}  // namespace

void PicturesTest::browseButtonIsBlueWithTealCorners() {
    const QImage button = paintBrowseButton();
    QCOMPARE(button.size(), QSize(100, 29));
    QVERIFY(everyPixelOpaque(button));
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 28), QPoint(99, 28)})
        QCOMPARE(button.pixel(corner), kTeal);
    const QColor face = button.pixelColor(6, 22);
    QVERIFY(face.blue() > face.red() + 80 && face.blue() > face.green());
}

void PicturesTest::appIconIsOpaqueAtAnySize_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("window icon") << QSize(90, 58);
    QTest::newRow("small square") << QSize(16, 16);
    QTest::newRow("large square") << QSize(256, 256);
}

void PicturesTest::appIconIsOpaqueAtAnySize() {
    QFETCH(QSize, size);
    const QImage icon = paintAppIcon(size);
    QCOMPARE(icon.size(), size);
    QVERIFY(everyPixelOpaque(icon));
    QCOMPARE(icon.pixel(0, 0), kTeal);
    // The yellow note fills a good part of it.
    qsizetype yellow = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            // High red and green with low blue accepts shades of yellow and leaves out white,
            // whose blue is too high.
            if (c.red() > 180 && c.green() > 150 && c.blue() < 140) ++yellow;
        }
    }
    // More than a quarter: at 90 by 58 that is over 1305 of 5220 pixels, at 16 by 16 over 64 of
    // 256.
    QVERIFY(yellow > size.width() * size.height() / 4);
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
