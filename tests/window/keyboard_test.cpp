// Keys: Esc presses the scan button from anywhere, Enter presses nothing, Tab walks the
// controls in their design order.
#include <QClipboard>
#include <QTest>

#include "tests/support/window/window_fixture.h"

using namespace quarnel;
using namespace quarnel::testing;

// Sends synthesized key events to a real window and reads the outcome back from its widgets. Each
// test body builds its own WindowFixture, so no focus, text or run state carries over from one to
// the next. showActive comes before the first key or focus check, because Qt reports a focus
// widget only while one of its windows is active. The two data-driven tests run once per row of
// the table filled by the slot of the same name ending in _data.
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
    // Typed into whatever holds the focus, not into the field by name, so the text check also
    // proves that focus and field are the same.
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
    // keyClick delivers to the widget it is given, focused or not; without this check a control
    // that refused the focus would go unnoticed.
    QCOMPARE(QApplication::focusWidget(), widget);

    // The whole scan runs inside this key event, so the checks below follow without waiting.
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
    QCOMPARE(f.runState(), QStringLiteral("stop"));
    QCOMPARE(f.scanButton()->text(), QStringLiteral("Start Scan"));
    QCOMPARE(f.results()->text(), QString());
    QVERIFY(!f.scanButton()->isDefault() && !f.scanButton()->autoDefault());
}

void KeyboardTest::tabWalksSourceButtonResults_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("order");  // the controls focused in turn, from the source field
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier)
                         << QStringList{"bnScan", "txtDisplayBox", "txtFileScan"};
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so both are given.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                               << QStringList{"txtDisplayBox", "bnScan", "txtFileScan"};
}

void KeyboardTest::tabWalksSourceButtonResults() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, order);
    WindowFixture f;
    QVERIFY(f.showActive());
    // Each key goes to the control the previous one reached. The last name is the starting field,
    // so three steps also prove that the circle closes and that the results box does not keep Tab
    // for itself.
    for (const QString& name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget(), f.control(qPrintable(name)));
    }
}

void KeyboardTest::resultsBoxIsSelectableButNotEditable() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.results()->setResults("alice@example.com,bob@example.org");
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
