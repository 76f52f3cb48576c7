// The drawn pictures: their sizes, opaque everywhere, teal where the design says so, drawn at
// the resolution they are asked for rather than enlarged; and the icons that hand them out at
// every size and scale.
#include "window/pictures.h"

#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <cstdlib>

#include "window/drawn_icon.h"

using namespace quarnel;

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void browseButtonIsBlueWithTealCorners_data();
    void browseButtonIsBlueWithTealCorners();
    void browseButtonIsDrawnAtItsResolution_data();
    void browseButtonIsDrawnAtItsResolution();
    void appIconIsOpaqueAtAnySize_data();
    void appIconIsOpaqueAtAnySize();
    void drawnIconAnswersEverySizeAndScale_data();
    void drawnIconAnswersEverySizeAndScale();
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

// The mean difference, per colour channel from 0 to 255, of two images of one size over their
// rounded ends: the left and right 15%, clear of the letters, whose hinting differs from size
// to size with each system's fonts.
double endsDifference(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    const int endWidth = left.width() * 15 / 100;
    double sum = 0;
    qsizetype pixels = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            if (x >= endWidth && x < left.width() - endWidth) continue;
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
            ++pixels;
        }
    }
    return sum / (3.0 * static_cast<double>(pixels));
}

// The design as well as so many pixels can show it: drawn at four times as many in each
// direction and averaged down, every edge and letter then as sharp as those pixels allow.
QImage bestPossible(QSize pixels) {
    return paintBrowseButton(pixels * 4)
        .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

void PicturesTest::browseButtonIsBlueWithTealCorners_data() {
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("100%") << QSize(100, 29);
    QTest::newRow("150%") << QSize(150, 44);
    QTest::newRow("200%") << QSize(200, 58);
}

void PicturesTest::browseButtonIsBlueWithTealCorners() {
    QFETCH(QSize, pixels);
    const QImage button = paintBrowseButton(pixels);
    QCOMPARE(button.size(), pixels);
    QVERIFY(everyPixelOpaque(button));
    const int right = pixels.width() - 1;
    const int bottom = pixels.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        QCOMPARE(button.pixel(corner), kTeal);
    // Left of the letters, in the lower half.
    const QColor face = button.pixelColor(pixels.width() * 6 / 100, pixels.height() * 22 / 29);
    QVERIFY(face.blue() > face.red() + 80 && face.blue() > face.green());
}

void PicturesTest::browseButtonIsDrawnAtItsResolution_data() {
    QTest::addColumn<qreal>("scale");
    QTest::newRow("125%") << 1.25;
    QTest::newRow("150%") << 1.5;
    QTest::newRow("200%") << 2.0;
    QTest::newRow("300%") << 3.0;
}

// Drawn for its pixels, the picture's rounded ends are near the best those pixels can show;
// the small picture enlarged, as the window showed it before it drew for its screen, is
// blocky or blurred there and far off, at least twice as far (four to ten times, measured).
void PicturesTest::browseButtonIsDrawnAtItsResolution() {
    QFETCH(qreal, scale);
    const QSize pixels = kBrowseButtonSize * scale;
    const QImage best = bestPossible(pixels);
    const double drawn = endsDifference(paintBrowseButton(pixels), best);
    const QImage small = paintBrowseButton();
    for (const Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
        const double enlarged =
            endsDifference(small.scaled(pixels, Qt::IgnoreAspectRatio, mode), best);
        QVERIFY2(drawn * 2 < enlarged,
                 qPrintable(QStringLiteral("drawn %1 off, enlarged %2").arg(drawn).arg(enlarged)));
    }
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

void PicturesTest::drawnIconAnswersEverySizeAndScale_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("title bar at 100%") << QSize(16, 16) << 1.0 << QSize(16, 16);
    QTest::newRow("title bar at 200%") << QSize(16, 16) << 2.0 << QSize(32, 32);
    QTest::newRow("task bar at 150%") << QSize(32, 32) << 1.5 << QSize(48, 48);
    QTest::newRow("design at 150%") << QSize(90, 58) << 1.5 << QSize(135, 87);
    QTest::newRow("unlisted size") << QSize(20, 20) << 1.0 << QSize(20, 20);
}

// Each answer is the drawing made at that many pixels, marked with the scale it is for, so
// whoever paints it shows it pixel for pixel.
void PicturesTest::drawnIconAnswersEverySizeAndScale() {
    QFETCH(QSize, size);
    QFETCH(qreal, scale);
    QFETCH(QSize, pixels);
    const QList<QSize> listed{QSize(90, 58), QSize(16, 16), QSize(32, 32)};
    const QIcon icon = drawnIcon(paintAppIcon, listed);
    QCOMPARE(icon.availableSizes(), listed);
    QCOMPARE(icon.actualSize(size), size);

    const QPixmap pixmap = icon.pixmap(size, scale);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), scale);
    QImage expected = paintAppIcon(pixels);
    expected.setDevicePixelRatio(scale);
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_RGB32), expected);
    // Asked again, as at every paint, it answers the same.
    QCOMPARE(icon.pixmap(size, scale).toImage(), pixmap.toImage());
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
