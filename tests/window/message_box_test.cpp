// The real message box: as wide as its title needs however short its text, at every scale of
// the screen, and its text never taken for markup.
#include <QMessageBox>
#include <QTest>

#include "window/qt_desktop_services.h"
#ifdef Q_OS_WIN
#include "tests/support/window/native_window.h"
#endif

using namespace quarnel;

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void isAtLeastAsWideAsItsTitle_data();
    void isAtLeastAsWideAsItsTitle();
    void showsTextAsPlainText();
};

void MessageBoxTest::isAtLeastAsWideAsItsTitle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("short text") << QStringLiteral("togbn called by error")
                                << QStringLiteral("Quarnel's Email Extractor");
    QTest::newRow("failure") << QStringLiteral("File not found53")
                             << QStringLiteral("Error encountered");
    QTest::newRow("one-letter text")
        << QStringLiteral("x") << QStringLiteral("Quarnel's Email Extractor");
}

void MessageBoxTest::isAtLeastAsWideAsItsTitle() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    const auto box = makeMessageBox(nullptr, text, title, BoxIcon::Critical);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY2(
        box->width() >= titleBarWidth(title, *box->style()),
        qPrintable(
            QStringLiteral("%1 < %2").arg(box->width()).arg(titleBarWidth(title, *box->style()))));
#ifdef Q_OS_WIN
    // In the system's own pixels and caption font, at whatever scale the system is set to.
    QVERIFY2(testing::native::frameSize(*box).width() >= testing::native::titleBarNeeds(title),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(testing::native::frameSize(*box).width())
                            .arg(testing::native::titleBarNeeds(title))));
#endif
    // The title's text alone is narrower than what the bar needs for it.
    QVERIFY(titleBarWidth(title, *box->style()) >
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title));
}

void MessageBoxTest::showsTextAsPlainText() {
    const auto box = makeMessageBox(nullptr, QStringLiteral("<b>a</b>.txt"),
                                    QStringLiteral("Error encountered"), BoxIcon::Critical);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), QStringLiteral("<b>a</b>.txt"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Error encountered"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
}

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
