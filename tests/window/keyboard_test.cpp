// Keys: Esc presses the scan button from anywhere, Enter presses nothing, Tab walks the
// controls in their design order.
#include <QClipboard>
#include <QTest>

#include "tests/window/support/window_fixture.h"

using namespace quarnel;
using namespace quarnel::testing;

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithFocusInSourceField();
    void escapePressesScanButton_data();
    void escapePressesScanButton();
    void enterInSourceFieldStartsNothing();
    void tabWalksSourceButtonResults_data();
    void tabWalksSourceButtonResults();
    void resultsBoxIsSelectableButNotEditable();
};

void KeyboardTest::opensWithFocusInSourceField() {
    WindowFixture f;
    QVERIFY(f.showActive());
    QCOMPARE(QApplication::focusWidget(), f.source());
    QTest::keyClicks(QApplication::focusWidget(), "notes.txt");
    QCOMPARE(f.source()->text(), QStringLiteral("notes.txt"));
}

void KeyboardTest::escapePressesScanButton_data() {
    QTest::addColumn<QString>("focused");
    QTest::newRow("source field") << "txtFileScan";
    QTest::newRow("scan button") << "bnScan";
    QTest::newRow("results box") << "txtDisplayBox";
}

void KeyboardTest::escapePressesScanButton() {
    QFETCH(QString, focused);
    WindowFixture f;
    f.source()->setText(dataFile(QStringLiteral("contacts.html")));
    QVERIFY(f.showActive());
    QWidget* widget = f.control(focused.toLatin1().constData());
    widget->setFocus();
    QCOMPARE(QApplication::focusWidget(), widget);

    QTest::keyClick(widget, Qt::Key_Escape);
    QCOMPARE(f.status()->text(), QStringLiteral(" 1 file(s) scanned.  3 mail(s) found"));
    QCOMPARE(f.results()->text(),
             QStringLiteral("alice@example.com,bob@example.org,carol.smith@mail.example.net"));
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Click here to start the scan"));
}

void KeyboardTest::enterInSourceFieldStartsNothing() {
    WindowFixture f;
    f.source()->setText(dataFile(QStringLiteral("contacts.html")));
    QVERIFY(f.showActive());
    QTest::keyClick(f.source(), Qt::Key_Return);
    QTest::keyClick(f.source(), Qt::Key_Enter);
    QCOMPARE(f.window.surface().runState(), "stop");
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Start Scan"));
    QCOMPARE(f.results()->text(), QString());
    QVERIFY(!f.scanButton()->isDefault() && !f.scanButton()->autoDefault());
}

void KeyboardTest::tabWalksSourceButtonResults_data() {
    QTest::addColumn<bool>("forward");
    QTest::newRow("Tab") << true;
    QTest::newRow("Shift+Tab") << false;
}

void KeyboardTest::tabWalksSourceButtonResults() {
    QFETCH(bool, forward);
    WindowFixture f;
    QVERIFY(f.showActive());
    QList<QWidget*> expected{f.scanButton(), f.results(), f.source()};
    if (!forward) expected = {f.results(), f.scanButton(), f.source()};

    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void KeyboardTest::resultsBoxIsSelectableButNotEditable() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.window.surface().setResults("alice@example.com,bob@example.org");
    f.results()->setFocus();
    QTest::keyClicks(f.results(), "typed");
    QTest::keyClick(f.results(), Qt::Key_Backspace);
    QCOMPARE(f.results()->text(), QStringLiteral("alice@example.com,bob@example.org"));

    QTest::keySequence(f.results(), QKeySequence::SelectAll);
    QTest::keySequence(f.results(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("alice@example.com,bob@example.org"));
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
