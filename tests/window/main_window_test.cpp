// The window as it opens: layout, look, menus and what assistive tools read.
#include <QAccessible>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "tests/support/window/screen_scale.h"
#include "tests/support/window/window_fixture.h"
#include "window/appearance.h"
#include "window/layout.h"
#include "window/pictures.h"
#ifdef Q_OS_WIN
#include "tests/support/window/native_window.h"
#endif

using namespace quarnel;
using namespace quarnel::testing;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensIdleWithEmptySurfaces();
    void isScaledForItsScreen();
    void placesEveryControl_data();
    void placesEveryControl();
    void pictureIsPaintedAtItsScreensResolution();
    void pictureIsPaintedAnewOnAScreenOfAnotherScale();
    void iconIsDrawnForTitleBarAndTaskBar();
    void progressIndicatorCoversStatusLabel();
    void hasFixedClientAreaWithoutResizeButtons();
    void separatorGroupStaysHiddenWithCommaChosen();
    void usesItsFontsAndColours();
    void separatorGroupWouldShowItsColours();
    void offersTwoMenusWithoutKeys();
    void pictureIsClickableEvenWhereInstructionOverlapsIt();
    void assistiveToolsReadShownTexts();
};

void MainWindowTest::opensIdleWithEmptySurfaces() {
    WindowFixture f;
    QCOMPARE(f.window.objectName(), QStringLiteral("Main"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quarnel's Email Extractor"));
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Start Scan"));
    QCOMPARE(f.runState(), QStringLiteral("stop"));
    QCOMPARE(f.source()->text(), QString());
    QCOMPARE(f.results()->text(), QString());
    QCOMPARE(f.status()->text(), QString());
    QCOMPARE(f.control<QLabel>("Label1")->text(),
             QStringLiteral("Select a file from which you want to extract email addresses"));

    QVERIFY(f.showActive());
    QVERIFY(f.status()->isVisible());
    QVERIFY(!f.progress()->isVisible());
    QCOMPARE(f.progress()->minimum(), 0);
    QCOMPARE(f.progress()->maximum(), 100);
    QCOMPARE(f.progress()->value(), 0);
    QVERIFY(f.results()->isReadOnly());
    QCOMPARE(f.results()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f.results()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.results()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Paths may be long; the field must not cut them.
    QVERIFY(f.source()->maxLength() >= 1 << 20);
}

namespace {

// The device pixels that make one of the window's units where it is shown now.
qreal scaleOf(const QWidget& widget) {
    return widget.devicePixelRatioF();
}

// The pixels alone, whatever scale the image is marked for.
QImage pixelsOf(const QImage& image) {
    QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    pixels.setDevicePixelRatio(1);
    return pixels;
}

// The part of image that a widget of logicalSize covers whole: at 150% a 29-unit height ends
// half-way through a pixel, which the widget below paints too.
QImage wholePixels(const QImage& image, QSize logicalSize, qreal scale) {
    return pixelsOf(image.copy(0, 0, static_cast<int>(logicalSize.width() * scale),
                               static_cast<int>(logicalSize.height() * scale)));
}

}  // namespace

// Runs at 96, 144 and 192 dots per inch (QUARNEL_EXPECT_DPI) find the window at that scale;
// under Windows the system's own figures agree.
void MainWindowTest::isScaledForItsScreen() {
    WindowFixture f;
    QVERIFY(f.showActive());
    const int dpi = expectedDpi();
    QCOMPARE(scaleOf(f.window), scaleAt(dpi));
    QCOMPARE(scaleOf(*f.control("Image1")), scaleAt(dpi));
#ifdef Q_OS_WIN
    QCOMPARE(native::systemDpi(), dpi);
    // The client area holds the menu bar, which Qt draws itself, above the controls' area.
    const QSize client = native::clientSize(f.window);
    const QRectF expected = twipsToDevicePixels(0, 0, 8940, 5325, dpi);
    const qreal menuBar = f.window.menuBar()->height() * scaleOf(f.window);
    QVERIFY2(std::abs(client.width() - expected.width()) <= 1 &&
                 std::abs(client.height() - menuBar - expected.height()) <= 1,
             qPrintable(QStringLiteral("client %1x%2, menu bar %3")
                            .arg(client.width())
                            .arg(client.height())
                            .arg(menuBar)));
#endif
}

void MainWindowTest::placesEveryControl_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Frame1") << "Frame1" << QRect(3210, 1470, 2625, 525);
    QTest::newRow("mailSepOpLBr") << "mailSepOpLBr" << QRect(1380, 210, 1215, 285);
    QTest::newRow("mailSepOpComma") << "mailSepOpComma" << QRect(-120, 480, 1575, 255);
    QTest::newRow("txtDisplayBox") << "txtDisplayBox" << QRect(6120, 240, 2895, 4050);
    QTest::newRow("bnScan") << "bnScan" << QRect(210, 1680, 2475, 405);
    QTest::newRow("txtFileScan") << "txtFileScan" << QRect(180, 1200, 3195, 315);
    QTest::newRow("prMailCtr") << "prMailCtr" << QRect(6120, 4320, 2865, 225);
    QTest::newRow("Image1") << "Image1" << QRect(3480, 1200, 1500, 435);
    QTest::newRow("status") << "status" << QRect(6120, 4320, 2835, 225);
    QTest::newRow("Label1") << "Label1" << QRect(0, 840, 5595, 435);
}

// In device pixels, twips x dpi / 1440, within a pixel: at 96 dots per inch 15 twips make a
// pixel, at 144 ten, at 192 seven and a half.
void MainWindowTest::placesEveryControl() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    WindowFixture f;
    const QWidget* control = f.control(name.toLatin1().constData());
    const qreal scale = scaleOf(*control);
    const QRectF device(QPointF(control->geometry().topLeft()) * scale,
                        QSizeF(control->geometry().size()) * scale);
    const QRectF expected = twipsToDevicePixels(twips.left(), twips.top(), twips.width(),
                                                twips.height(), expectedDpi());
    QVERIFY2(withinAPixel(device, expected),
             qPrintable(QStringLiteral("at (%1, %2) %3 x %4 device pixels, not (%5, %6) %7 x %8")
                            .arg(device.left())
                            .arg(device.top())
                            .arg(device.width())
                            .arg(device.height())
                            .arg(expected.left())
                            .arg(expected.top())
                            .arg(expected.width())
                            .arg(expected.height())));
}

// What the window paints for the Browse picture is the drawing made for its screen's pixels,
// one to one: at 200% a 200 x 58 picture, not the 100 x 29 one enlarged.
void MainWindowTest::pictureIsPaintedAtItsScreensResolution() {
    WindowFixture f;
    QVERIFY(f.showActive());
    QWidget* picture = f.control("Image1");
    const qreal scale = scaleOf(*picture);
    const QPixmap painted = picture->grab();
    QCOMPARE(painted.devicePixelRatio(), scale);
    QCOMPARE(painted.size(), QSize(100, 29) * scale);
    QCOMPARE(wholePixels(painted.toImage(), picture->size(), scale),
             wholePixels(paintBrowseButton(QSize(100, 29) * scale), picture->size(), scale));
}

// Where the platform offers a second screen of another scale (the offscreen run with
// tests/data/window/two_screens.json), the picture follows the window there.
void MainWindowTest::pictureIsPaintedAnewOnAScreenOfAnotherScale() {
    WindowFixture f;
    QVERIFY(f.showActive());
    QScreen* other = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() != scaleOf(f.window)) other = screen;
    if (!other) QSKIP("no screen of another scale here");

    f.window.windowHandle()->setScreen(other);
    f.window.move(other->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE(scaleOf(f.window), other->devicePixelRatio());
    QWidget* picture = f.control("Image1");
    const qreal scale = scaleOf(*picture);
    QCOMPARE(scale, other->devicePixelRatio());
    QCOMPARE(wholePixels(picture->grab().toImage(), picture->size(), scale),
             wholePixels(paintBrowseButton(QSize(100, 29) * scale), picture->size(), scale));
}

// The title bar's small icon and the task bar's large one, each drawn at the size it is
// shown at: under Windows as Windows holds them, elsewhere as the icon answers the window's
// scale.
void MainWindowTest::iconIsDrawnForTitleBarAndTaskBar() {
    WindowFixture f;
    QVERIFY(f.showActive());
#ifdef Q_OS_WIN
    for (const bool big : {false, true}) {
        const QSize shown = native::systemIconSize(big);
        const QImage held = native::windowIcon(f.window, big);
        QCOMPARE(held.size(), shown);
        QCOMPARE(pixelsOf(held), paintAppIcon(shown));
    }
    // Windows sizes its icons by the system's density.
    QCOMPARE(native::systemIconSize(false), QSize(16, 16) * scaleAt(expectedDpi()));
#else
    const qreal scale = scaleOf(f.window);
    for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
        const QPixmap answered = f.window.windowIcon().pixmap(size, scale);
        QCOMPARE(answered.size(), size * scale);
        QCOMPARE(pixelsOf(answered.toImage()), paintAppIcon(size * scale));
    }
#endif
}

void MainWindowTest::progressIndicatorCoversStatusLabel() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.progress()->setVisible(true);
    QVERIFY(f.progress()->geometry().contains(f.status()->geometry()));
    const QPoint inStatus = f.status()->geometry().center();
    QCOMPARE(f.window.centralWidget()->childAt(inStatus), f.progress());

    f.progress()->setVisible(false);
    QCOMPARE(f.window.centralWidget()->childAt(inStatus), f.status());
}

void MainWindowTest::hasFixedClientAreaWithoutResizeButtons() {
    WindowFixture f;
    QVERIFY(f.showActive());
    QCOMPARE(f.window.centralWidget()->size(), QSize(596, 355));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
    // Only the width is compared with the client area: the menu bar can add height above the
    // central widget.
    QCOMPARE(f.window.size().width(), 596);

    const Qt::WindowFlags flags = f.window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // value(0) gives an invalid size when the icon has none, so a missing icon fails the
    // comparison instead of reading past an empty list.
    QCOMPARE(f.window.windowIcon().availableSizes().value(0), QSize(90, 58));
}

void MainWindowTest::separatorGroupStaysHiddenWithCommaChosen() {
    WindowFixture f;
    QVERIFY(f.showActive());
    QVERIFY(!f.control("Frame1")->isVisible());
    QCOMPARE(f.control<QGroupBox>("Frame1")->title(), QStringLiteral("Mail Separator"));
    QVERIFY(f.control<QRadioButton>("mailSepOpComma")->isChecked());
    QVERIFY(!f.control<QRadioButton>("mailSepOpLBr")->isChecked());
    // The scan reads that choice: its addresses come joined by commas.
    f.source()->setText(dataFile(QStringLiteral("more.txt")));
    f.clickScan();
    QCOMPARE(f.results()->text(), QStringLiteral("dave@example.com,alice@example.com"));
}

void MainWindowTest::usesItsFontsAndColours() {
    WindowFixture f;
    const auto family = [&](const char* name) { return f.control(name)->font().families(); };
    // The order counts: Qt tries the families from first to last, so Verdana wins wherever it is
    // installed.
    const QStringList verdanaOrFallback{QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")};
    QCOMPARE(family("bnScan"), verdanaOrFallback);
    QCOMPARE(family("txtDisplayBox"), verdanaOrFallback);
    // pixelSize() is -1 for a font set in points, so these checks also hold the fonts to pixel
    // sizes, which do not change with the screen's resolution.
    QCOMPARE(f.control("bnScan")->font().pixelSize(), 11);
    QCOMPARE(f.control("Label1")->font().pixelSize(), 11);
    QCOMPARE(f.control("txtFileScan")->font().pixelSize(), 12);
    QCOMPARE(f.control("status")->font().pixelSize(), 9);
    // Where Verdana is missing the text must still come out in the fallback, not in whatever
    // the system picks.
    QVERIFY(verdanaOrFallback.contains(QFontInfo(f.control("bnScan")->font()).family()));

    // rgb() answers with full alpha, as qRgb does, so the two can be compared directly; a
    // translucent colour would not be noticed here.
    const auto colour = [&](const char* name, QPalette::ColorRole role) {
        return f.control(name)->palette().color(role).rgb();
    };
    QCOMPARE(colour("status", QPalette::Window), qRgb(0xFF, 0xFF, 0xFF));
    QCOMPARE(colour("status", QPalette::WindowText), qRgb(0, 0, 0));
    // A child widget paints its palette's Window colour only with autoFillBackground set. The
    // status label needs that for its white field, while Label1 must let the background behind it
    // show through.
    QVERIFY(f.status()->autoFillBackground());
    QCOMPARE(colour("Label1", QPalette::WindowText), qRgb(0xFF, 0xFF, 0xFF));
    QVERIFY(!f.control("Label1")->autoFillBackground());
    QCOMPARE(colour("bnScan", QPalette::Button), qRgb(0xFF, 0xFF, 0xFF));
    QCOMPARE(colour("Frame1", QPalette::Window), qRgb(0, 0, 0xC0));
    QCOMPARE(colour("mailSepOpComma", QPalette::WindowText), qRgb(0xE0, 0xE0, 0xE0));
    // The background follows the application palette's highlight colour, so the expected value is
    // looked up at run time and not written as a number.
    QCOMPARE(f.window.centralWidget()->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    QVERIFY(f.window.centralWidget()->autoFillBackground());
}

// The group is never shown; should it be, each part paints its own colour.
void MainWindowTest::separatorGroupWouldShowItsColours() {
    WindowFixture f;
    const auto paintedCorner = [&](const char* name) {
        // grab() renders a widget even while it is hidden, so the colours can be read without
        // showing the group.
        const QImage image = f.control(name)->grab().toImage();
        return image.pixel(image.width() - 1, 0);  // away from caption and indicator
    };
    QCOMPARE(paintedCorner("Frame1"), qRgb(0, 0, 0xC0));
    QCOMPARE(paintedCorner("mailSepOpLBr"), qRgb(0, 0, 0xC0));
    QCOMPARE(paintedCorner("mailSepOpComma"), appearance::kInactiveBorder);
}

void MainWindowTest::offersTwoMenusWithoutKeys() {
    WindowFixture f;
    const QList<QAction*> menus = f.window.menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    const auto* option = f.control<QMenu>("mnuOption");
    const auto* about = f.control<QMenu>("mnuAbout");
    QCOMPARE(menus.at(0)->menu(), option);
    QCOMPARE(menus.at(1)->menu(), about);
    QCOMPARE(option->title(), QStringLiteral("Option"));
    QCOMPARE(about->title(), QStringLiteral("About"));

    const auto* copy = f.window.findChild<QAction*>(QStringLiteral("mnuOptionCopy"));
    const auto* aboutSoft = f.window.findChild<QAction*>(QStringLiteral("mnuAboutSoft"));
    QVERIFY(copy && aboutSoft);
    // Comparing whole lists also proves that the menu holds nothing else, not even a separator.
    // The cast only matches the list's element type; the action is not changed.
    QCOMPARE(option->actions(), QList<QAction*>{const_cast<QAction*>(copy)});
    QCOMPARE(about->actions(), QList<QAction*>{const_cast<QAction*>(aboutSoft)});
    QCOMPARE(copy->text(), QStringLiteral("Copy to Clipboard"));
    QCOMPARE(aboutSoft->text(), QStringLiteral("Quarnel's Email Extractor"));
    for (const QAction* action :
         std::initializer_list<const QAction*>{menus.at(0), menus.at(1), copy, aboutSoft}) {
        QVERIFY(action->shortcut().isEmpty());
        // In a menu text an ampersand would mark the next letter as its Alt key.
        QVERIFY(!action->text().contains(u'&'));
        QVERIFY(action->isEnabled() && !action->isCheckable());
    }
}

void MainWindowTest::pictureIsClickableEvenWhereInstructionOverlapsIt() {
    WindowFixture f;
    QVERIFY(f.showActive());
    auto* picture = f.control("Image1");
    // This also keeps the picture out of the Tab circle that keyboard_test.cpp walks.
    QCOMPARE(picture->focusPolicy(), Qt::NoFocus);
    // The instruction's box reaches 5 pixels into the top of the picture.
    QVERIFY(f.control("Label1")->geometry().contains(picture->geometry().topLeft() + QPoint(1, 1)));
    // Through the window, so the click lands on whatever lies on top there.
    for (const QPoint inPicture : {QPoint(50, 2), QPoint(50, 20)}) {
        // The label covers rows 56 to 84 and the picture starts at row 80. The first point is thus
        // at row 82, under the label, and the second at row 100, clear of it. mapTo is needed
        // because the event goes to the window, in the window's coordinates.
        QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {},
                          picture->mapTo(&f.window, inPicture));
    }
    // One dialog per click: a click caught by the label would leave the count at 1.
    QCOMPARE(f.desktop.fileDialogsShown, 2);
}

void MainWindowTest::assistiveToolsReadShownTexts() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.status()->setText(QStringLiteral(" 1 file(s) scanned.  2 mail(s) found"));
    const auto read = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? std::pair(face->role(), face->text(QAccessible::Name))
                    : std::pair(QAccessible::NoRole, QString());
    };
    QCOMPARE(read(f.control("Image1")), std::pair(QAccessible::Button, QStringLiteral("Browse")));
    QCOMPARE(read(f.scanButton()), std::pair(QAccessible::Button, QStringLiteral("Start Scan")));
    QCOMPARE(read(f.status()), std::pair(QAccessible::StaticText,
                                         QStringLiteral(" 1 file(s) scanned.  2 mail(s) found")));
    QCOMPARE(read(f.control("Label1")).second, f.control<QLabel>("Label1")->text());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
