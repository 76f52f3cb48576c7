// The window as it opens: layout, look, menus and what assistive tools read.
#include <QAccessible>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include "tests/support/window/window_fixture.h"
#include "window/appearance.h"
#include "window/layout.h"

using namespace quarnel;
using namespace quarnel::testing;

// Reads the window back through its widgets, found by object name with the fixture's control(),
// and changes its state through surface(). Each test body starts from a fresh WindowFixture.
// Geometry, palette and menu checks work on a window that was never shown, while those on
// visibility, stacking, clicks and accessible texts call showActive first. The object names are
// the link between tests and window, so renaming a control breaks every lookup of it here.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensIdleWithEmptySurfaces();
    void placesEveryControl_data();
    void placesEveryControl();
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
    QCOMPARE(f.window.surface().runState(), "stop");
    QCOMPARE(f.source()->text(), QString());
    QCOMPARE(f.results()->text(), QString());
    QCOMPARE(f.status()->text(), QString());
    QCOMPARE(f.control<QLabel>("Label1")->text(),
             QStringLiteral("Select a file from which you want to extract email addresses"));

    QVERIFY(f.showActive());
    QVERIFY(f.status()->isVisible());
    QVERIFY(!f.progress()->isVisible());
    // The range must not be 0 to 0, which QProgressBar would draw as a busy indicator instead of
    // an empty bar.
    QCOMPARE(f.progress()->minimum(), 0);
    QCOMPARE(f.progress()->maximum(), 100);
    QCOMPARE(f.progress()->value(), 0);
    QVERIFY(f.results()->isReadOnly());
    // With the bar permanently there, the wrapping width stays the same when the text outgrows the
    // box.
    QCOMPARE(f.results()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f.results()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.results()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Paths may be long; the field must not cut them.
    QVERIFY(f.source()->maxLength() >= 1 << 20);
}

void MainWindowTest::placesEveryControl_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // The layout's twips divided by 15.
    QTest::newRow("Frame1") << "Frame1" << QRect(214, 98, 175, 35);
    QTest::newRow("mailSepOpLBr") << "mailSepOpLBr" << QRect(92, 14, 81, 19);
    // A geometry is relative to the parent, so the first 8 pixels of this button lie outside it
    // and are clipped; at most 97 of the 105 can show.
    QTest::newRow("mailSepOpComma") << "mailSepOpComma" << QRect(-8, 32, 105, 17);
    QTest::newRow("txtDisplayBox") << "txtDisplayBox" << QRect(408, 16, 193, 270);
    QTest::newRow("bnScan") << "bnScan" << QRect(14, 112, 165, 27);
    QTest::newRow("txtFileScan") << "txtFileScan" << QRect(12, 80, 213, 21);
    // Same corner and height as status but 2 pixels wider, 191 against 189, so the bar can cover
    // the label completely.
    QTest::newRow("prMailCtr") << "prMailCtr" << QRect(408, 288, 191, 15);
    QTest::newRow("Image1") << "Image1" << QRect(232, 80, 100, 29);
    QTest::newRow("status") << "status" << QRect(408, 288, 189, 15);
    QTest::newRow("Label1") << "Label1" << QRect(0, 56, 373, 29);
}

void MainWindowTest::placesEveryControl() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    WindowFixture f;
    // Compared without showing the window: the places must already be final once it is built.
    QCOMPARE(f.control(name.toLatin1().constData())->geometry(), pixels);
}

void MainWindowTest::progressIndicatorCoversStatusLabel() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.window.surface().setProgressShown(true);
    QVERIFY(f.progress()->geometry().contains(f.status()->geometry()));
    // For the label at (408, 288) with size 189 by 15 this is (502, 295).
    const QPoint inStatus = f.status()->geometry().center();
    // childAt answers with the topmost visible child, so this checks the stacking order too; the
    // rectangles alone would not show which of the two is on top.
    QCOMPARE(f.window.centralWidget()->childAt(inStatus), f.progress());

    f.window.surface().setProgressShown(false);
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
    // The choice holds although the group cannot be seen, and the surface must agree with the
    // button.
    QVERIFY(f.window.surface().commaSelected());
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
    f.window.surface().setStatus(" 1 file(s) scanned.  2 mail(s) found");
    // A widget without an accessible interface gives NoRole and an empty name, so the comparison
    // fails with both values shown instead of a null pointer being followed.
    const auto read = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? std::pair(face->role(), face->text(QAccessible::Name))
                    : std::pair(QAccessible::NoRole, QString());
    };
    QCOMPARE(read(f.control("Image1")), std::pair(QAccessible::Button, QStringLiteral("Browse")));
    QCOMPARE(read(f.scanButton()), std::pair(QAccessible::Button, QStringLiteral("Start Scan")));
    // The name must be the text shown at the moment, leading space included, not a fixed
    // description.
    QCOMPARE(read(f.status()), std::pair(QAccessible::StaticText,
                                         QStringLiteral(" 1 file(s) scanned.  2 mail(s) found")));
    QCOMPARE(read(f.control("Label1")).second, f.control<QLabel>("Label1")->text());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
