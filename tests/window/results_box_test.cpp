// The results box shows its text in blocks, yet everything that reads it (copies of a
// selection, the copy command's text, assistive tools) gets the exact text, and it fills
// across turns of the event loop.
#include "window/results_box/results_box.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <atomic>
#include <optional>

#include "scan/index/growing_text.h"
#include "window/results_box/results_box_accessible.h"

using namespace quarnel;

namespace {

// count addresses of about 24 characters joined by sep: 20,000 of them outgrow one batch
// of filling, so the box needs several turns of the event loop.
std::string addresses(int count, const char* sep = ",", int from = 0) {
    std::string text;
    for (int i = from; i < from + count; ++i) {
        if (i > from) text += sep;
        text += "user" + std::to_string(i) + "@host" + std::to_string(i % 97) + ".example";
    }
    return text;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// What the document shows with the box's own breaks taken out; right only for texts without
// line breaks of their own.
QString shownWithoutBreaks(const ResultsBox& box) {
    return box.toPlainText().remove(u'\n');
}

// A box of the size it has in the window, shown so it lays out and paints, and the text it
// reads, kept where the box finds it as the scan keeps its results.
struct ShownBox {
    GrowingText held;
    ResultsBox box;
    ShownBox() {
        box.resize(193, 270);
        box.show();
    }
    // A new text in place of the one shown.
    bool fill(std::string_view text) {
        box.setResults({});
        held.clear();
        return grow(text);
    }
    // The text shown, grown at its end.
    bool grow(std::string_view more) {
        held.append(more);
        box.setResults(held.view());
        return QTest::qWaitFor([&] { return box.isFilled(); });
    }
    QString copySelection() {
        QTest::keySequence(&box, QKeySequence::Copy);
        return QGuiApplication::clipboard()->text();
    }
};

// A child that tells on which thread its parent was destroyed.
class ThreadOfDeath : public QObject {
public:
    ThreadOfDeath(QObject* parent, std::atomic<QThread*>& where) : QObject(parent), where_(where) {}
    ~ThreadOfDeath() override { where_ = QThread::currentThread(); }

private:
    std::atomic<QThread*>& where_;
};

}  // namespace

class ResultsBoxTest : public QObject {
    Q_OBJECT

private slots:
    void everyReaderGetsExactText_data();
    void everyReaderGetsExactText();
    void selectionAcrossInsertedBreakCopiesExactSubstring();
    void wordAcrossInsertedBreakReadsWhole();
    void characterPlacesMapBothWays();
    void fillsAcrossTurnsFromTopWithTextReadableAtOnce();
    void fillingBelowTheViewPaintsNothingButTheScrollBarGrows();
    void preparedAheadShowsAtOnceAsIfFilled();
    void preparedForAnotherTextIsDropped();
    void longerTextAppendsKeepingWhatIsShown();
    void otherTextReplacesAndEmptyEmpties();
    void emptiesAtOnceAndDestroysOldDocumentElsewhere();
};

void ResultsBoxTest::everyReaderGetsExactText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("many addresses") << qs(addresses(20'000));
    QTest::newRow("address longer than a block")
        << qs("a@b.example," + std::string(2500, 'x') + "@long.example,c@d.example");
    QTest::newRow("own line breaks") << qs(addresses(300, "\r\n") + "\n\n" + addresses(50, "\r"));
    QTest::newRow("blanks at the ends") << qs("  " + addresses(100) + " ");
}

void ResultsBoxTest::everyReaderGetsExactText() {
    QFETCH(QString, text);
    ShownBox shown;
    QVERIFY(shown.fill(text.toStdString()));
    QVERIFY(shown.box.document()->blockCount() > 1);  // the box did cut the text
    QCOMPARE(shown.box.text(), text);

    shown.box.setFocus();
    QTest::keySequence(&shown.box, QKeySequence::SelectAll);
    QCOMPARE(shown.copySelection(), text);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&shown.box);
    QVERIFY(face && face->textInterface());
    QCOMPARE(face->role(), QAccessible::EditableText);
    QVERIFY(face->state().readOnly && face->state().multiLine);
    QCOMPARE(face->text(QAccessible::Value),
             text.first(std::min(text.size(), kAccessibleValueChars)));
    QAccessibleTextInterface* textFace = face->textInterface();
    QCOMPARE(textFace->characterCount(), text.size());
    QCOMPARE(textFace->text(0, static_cast<int>(text.size())), text);
    int start = -1;
    int end = -1;
    textFace->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, static_cast<int>(text.size())));
    QCOMPARE(textFace->textAtOffset(5, QAccessible::NoBoundary, &start, &end), text);
}

// Shift+Right steps over the box's own break like over any character; what is copied, and
// what assistive tools are told is selected, is the text on both sides of it and no break.
void ResultsBoxTest::selectionAcrossInsertedBreakCopiesExactSubstring() {
    const QString text = qs(addresses(200));
    ShownBox shown;
    QVERIFY(shown.fill(text.toStdString()));
    const int firstBlockEnd = static_cast<int>(shown.box.document()->firstBlock().text().size());
    QVERIFY(text.startsWith(shown.box.document()->firstBlock().text()));

    shown.box.setFocus();
    QTextCursor cursor = shown.box.textCursor();
    cursor.setPosition(firstBlockEnd - 2);
    shown.box.setTextCursor(cursor);
    for (int i = 0; i < 5; ++i) QTest::keyClick(&shown.box, Qt::Key_Right, Qt::ShiftModifier);

    const QString expected = text.mid(firstBlockEnd - 2, 4);
    QCOMPARE(shown.copySelection(), expected);
    QAccessibleTextInterface* textFace =
        QAccessible::queryAccessibleInterface(&shown.box)->textInterface();
    int start = -1;
    int end = -1;
    textFace->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(firstBlockEnd - 2, firstBlockEnd + 2));
    QCOMPARE(textFace->cursorPosition(), firstBlockEnd + 2);

    // And back: a selection set by an assistive tool lands on the same characters.
    textFace->setSelection(0, firstBlockEnd - 3, firstBlockEnd + 1);
    QCOMPARE(shown.copySelection(), text.mid(firstBlockEnd - 3, 4));
}

void ResultsBoxTest::wordAcrossInsertedBreakReadsWhole() {
    const std::string local(2500, 'x');  // cut mid-address at least twice
    const QString text = qs("a@b.example," + local + "@long.example");
    ShownBox shown;
    QVERIFY(shown.fill(text.toStdString()));
    QAccessibleTextInterface* textFace =
        QAccessible::queryAccessibleInterface(&shown.box)->textInterface();
    int start = -1;
    int end = -1;
    const QString word = textFace->textAtOffset(1500, QAccessible::WordBoundary, &start, &end);
    QCOMPARE(word, QString::fromStdString(local));
    QCOMPARE(start, 12);
    // The text has no paragraphs of its own: one paragraph, whatever the blocks.
    QCOMPARE(textFace->textAtOffset(1500, QAccessible::ParagraphBoundary, &start, &end), text);
    // A line is what the box shows on one row, and holds no break.
    const QString line = textFace->textAtOffset(1500, QAccessible::LineBoundary, &start, &end);
    QVERIFY(!line.isEmpty() && line.size() < 100);
    QCOMPARE(line, text.mid(start, end - start));
    QVERIFY(start <= 1500 && 1500 < end);
}

// Assistive tools find a character on screen and the character under a point.
void ResultsBoxTest::characterPlacesMapBothWays() {
    const QString text = qs(addresses(2000));
    ShownBox shown;
    QVERIFY(shown.fill(text.toStdString()));
    // Show the start of the third block, past two of the box's breaks.
    const QTextBlock third = shown.box.document()->findBlockByNumber(2);
    QTextCursor cursor = shown.box.textCursor();
    cursor.setPosition(third.position() + 3);
    shown.box.setTextCursor(cursor);
    shown.box.ensureCursorVisible();
    const int offset = static_cast<int>(text.indexOf(third.text())) + 3;

    QAccessibleTextInterface* textFace =
        QAccessible::queryAccessibleInterface(&shown.box)->textInterface();
    const QRect place = textFace->characterRect(offset);
    QVERIFY(place.width() > 0 && place.height() > 0);
    QCOMPARE(textFace->offsetAtPoint(place.center()), offset);
    QCOMPARE(textFace->cursorPosition(), offset);
}

void ResultsBoxTest::fillsAcrossTurnsFromTopWithTextReadableAtOnce() {
    const std::string text = addresses(40'000);
    ShownBox shown;
    QSignalSpy filled(&shown.box, &ResultsBox::filled);
    shown.box.setResults(text);
    QVERIFY(!shown.box.isFilled());
    QCOMPARE(shown.box.text(), qs(text));  // readers need not wait for the document
    // Tools read the whole text through the text interface; the value, read whole, is its
    // start only.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&shown.box);
    QVERIFY(static_cast<qsizetype>(text.size()) > kAccessibleValueChars);
    QCOMPARE(face->text(QAccessible::Value), qs(text).first(kAccessibleValueChars));
    QCOMPARE(face->textInterface()->text(0, static_cast<int>(text.size())), qs(text));
    shown.box.setFocus();
    QTest::keySequence(&shown.box, QKeySequence::SelectAll);
    QCOMPARE(shown.copySelection(), qs(text));

    QVERIFY(filled.wait());
    QCOMPARE(filled.count(), 1);
    QVERIFY(shown.box.isFilled());
    QCOMPARE(shownWithoutBreaks(shown.box), qs(text));
    // The selection made early grew with the text; the view stayed at the top.
    QCOMPARE(shown.box.textCursor().selectionStart(), 0);
    QCOMPARE(shown.box.textCursor().selectionEnd(), shown.box.document()->characterCount() - 1);
    QCOMPARE(shown.box.verticalScrollBar()->value(), 0);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Text that goes in below what the box shows leaves the view unpainted (every paint shapes
// each visible line anew), yet the scroll bar follows the text as it grows; once the view
// shows the end, what goes in is painted.
void ResultsBoxTest::fillingBelowTheViewPaintsNothingButTheScrollBarGrows() {
    const std::string text = addresses(400'000);
    ShownBox shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.box));
    QScrollBar* bar = shown.box.verticalScrollBar();
    PaintCounter counter(shown.box.viewport());
    QSignalSpy ranges(bar, &QScrollBar::rangeChanged);
    shown.box.setResults(text);  // the first batch goes in at once, and fills the view
    QVERIFY(QTest::qWaitFor([&] { return counter.paints > 0; }, 1000));
    QVERIFY(!shown.box.isFilled());
    const int painted = counter.paints;
    const qsizetype ranged = ranges.count();
    QVERIFY(QTest::qWaitFor([&] { return shown.box.isFilled(); }));
    QCOMPARE(counter.paints, painted);
    QVERIFY(ranges.count() > ranged + 10);  // as each batch went in
    QVERIFY(bar->maximum() >= shown.box.document()->blockCount() - 30);
    QCOMPARE(bar->value(), 0);

    // At the end of the text, the next file's results are painted as they go in.
    bar->setValue(bar->maximum());
    QVERIFY(QTest::qWaitFor([&] { return counter.paints > painted; }, 1000));
    const int atEnd = counter.paints;
    QVERIFY(shown.grow("," + addresses(100, ",", 400'000)));
    QVERIFY(QTest::qWaitFor([&] { return counter.paints > atEnd; }, 1000));
}

// The results of a run fed ahead while the box shows nothing, as the run's text grows: given
// the same text at the file's end, the box shows what it prepared at once, and everything
// reads as in a box that filled it all after the file, its breaks between blocks included.
void ResultsBoxTest::preparedAheadShowsAtOnceAsIfFilled() {
    const std::string text = addresses(100'000);
    ShownBox shown;
    shown.box.setResults({});
    for (std::size_t part = 0; part < 10; ++part) {
        const std::size_t end = text.size() * (part + 1) / 10;
        shown.held.append(std::string_view(text).substr(shown.held.view().size(),
                                                        end - shown.held.view().size()));
        shown.box.prepare(shown.held.view(), shown.held.share());
    }
    QVERIFY(shown.box.document()->isEmpty());  // nothing shows before the file is done
    QCOMPARE(shown.box.text(), QString());
    const std::string more = "," + addresses(10, ",", 100'000);
    shown.held.append(more);
    shown.box.setResults(shown.held.view(), shown.held.share());
    QVERIFY(shown.box.shownLength() > static_cast<qsizetype>(text.size()) / 2);
    QVERIFY(QTest::qWaitFor([&] { return shown.box.isFilled(); }));
    QCOMPARE(shown.box.text(), qs(text + more));
    QCOMPARE(shown.box.textCursor().position(), 0);

    ShownBox filledAfter;
    QVERIFY(filledAfter.fill(text + more));
    QCOMPARE(shown.box.toPlainText(), filledAfter.box.toPlainText());
    shown.box.setFocus();
    QTest::keySequence(&shown.box, QKeySequence::SelectAll);
    QCOMPARE(shown.copySelection(), qs(text + more));
}

// What was prepared for one text goes when the box is given another, or none, or when the
// results were emptied meanwhile; nothing is prepared while the box shows text, nor of bytes
// without a keeper.
void ResultsBoxTest::preparedForAnotherTextIsDropped() {
    const std::string text = addresses(50'000);
    ShownBox shown;
    shown.held.append(text);
    shown.box.prepare(shown.held.view(), shown.held.share());
    GrowingText other;
    other.append(addresses(50'000, ",", 3));
    shown.box.setResults(other.view(), other.share());
    QVERIFY(QTest::qWaitFor([&] { return shown.box.isFilled(); }));
    QCOMPARE(shown.box.text(), qs(std::string(other.view())));

    shown.box.setResults({});
    shown.box.prepare(shown.held.view(), shown.held.share());
    shown.box.setResults({});  // a new run
    shown.box.setResults(shown.held.view().substr(0, 100), shown.held.share());
    QCOMPARE(shown.box.text(), qs(text.substr(0, 100)));
    QVERIFY(shown.box.isFilled());

    // While it shows text, a second file's results are not prepared but appended after it.
    ShownBox second;
    QVERIFY(second.fill(text.substr(0, 100)));
    second.box.prepare(second.held.view(), second.held.share());
    QVERIFY(second.grow(std::string_view(text).substr(100)));
    QCOMPARE(second.box.text(), qs(text));
    QCOMPARE(second.box.toPlainText().remove(u'\n'), qs(text));

    shown.box.setResults({});
    shown.box.prepare(shown.held.view(), nullptr);
    shown.box.setResults(shown.held.view(), nullptr);
    QVERIFY(shown.box.shownLength() < static_cast<qsizetype>(text.size()));  // one batch
    QVERIFY(QTest::qWaitFor([&] { return shown.box.isFilled(); }));
    QCOMPARE(shown.box.text(), qs(text));
}

// The results after a second file start with those after the first: only the new end goes
// in, so what the user has selected stays selected.
void ResultsBoxTest::longerTextAppendsKeepingWhatIsShown() {
    const std::string first = addresses(20'000);
    const std::string both = first + "," + addresses(20'000, ",", 20'000);
    ShownBox shown;
    QVERIFY(shown.fill(first));
    QCOMPARE(shown.box.textCursor().position(), 0);  // a new text is read from its start
    const int firstBlocks = shown.box.document()->blockCount();
    QTextCursor selection = shown.box.textCursor();
    selection.setPosition(10);
    selection.setPosition(30, QTextCursor::KeepAnchor);
    shown.box.setTextCursor(selection);

    // A copy made now is of what the box shows now, whatever comes after it.
    const std::unique_ptr<QMimeData> copied = shown.box.clipboardText();

    QVERIFY(shown.grow(both.substr(first.size())));
    QCOMPARE(shown.box.text(), qs(both));
    QCOMPARE(copied->text(), qs(first));
    QCOMPARE(shownWithoutBreaks(shown.box), qs(both));
    QVERIFY(shown.box.document()->blockCount() > firstBlocks);
    QCOMPARE(shown.box.textCursor().selectionStart(), 10);
    QCOMPARE(shown.box.textCursor().selectionEnd(), 30);
}

void ResultsBoxTest::otherTextReplacesAndEmptyEmpties() {
    ShownBox shown;
    QVERIFY(shown.fill(addresses(20'000)));

    shown.box.setResults("");
    QVERIFY(shown.box.isFilled());  // emptying takes no turn of the loop
    QCOMPARE(shown.box.text(), QString());
    QVERIFY(shown.box.document()->isEmpty());
    QVERIFY(shown.box.isBlank());

    const std::string other = addresses(20'000, ",", 7);
    QVERIFY(shown.fill(addresses(20'000)));
    QVERIFY(shown.fill(other));
    QCOMPARE(shown.box.text(), qs(other));
    QCOMPARE(shownWithoutBreaks(shown.box), qs(other));
}

// A start empties the box at once: another document of the same settings shows, and the
// old one, which may hold a million blocks, is destroyed on another thread. Nothing of the box
// reaches into the old one while it is destroyed: a word double-clicked in it, and a
// Shift+click that would extend that word, leave the box's cursor in the document shown.
void ResultsBoxTest::emptiesAtOnceAndDestroysOldDocumentElsewhere() {
    ShownBox shown;
    QVERIFY(shown.fill(addresses(20'000)));
    QPointer<QTextDocument> old = shown.box.document();
    std::atomic<QThread*> destroyedOn = nullptr;
    new ThreadOfDeath(old, destroyedOn);
    shown.box.setResults({});
    QTRY_VERIFY(old.isNull());
    QThread* retiring = destroyedOn.load();
    QVERIFY(retiring != nullptr && retiring != QThread::currentThread());

    // The retiring thread waits, so the next old document lives on while the box goes on.
    QSemaphore held;
    std::optional<QSemaphoreReleaser> letGo(std::in_place, held);  // a failure lets it go too
    auto* holder = new QObject;
    holder->moveToThread(retiring);
    QMetaObject::invokeMethod(holder, [&] { held.acquire(); });
    QVERIFY(shown.fill(addresses(20'000)));
    QTest::mouseDClick(shown.box.viewport(), Qt::LeftButton, {}, QPoint(3, 6));
    QVERIFY(shown.box.textCursor().hasSelection());  // the first word, from offset 0
    old = shown.box.document();
    new ThreadOfDeath(old, destroyedOn);

    shown.box.setResults({});
    QVERIFY(shown.box.document() != old.data());
    QVERIFY(shown.box.document()->isEmpty() && shown.box.isFilled());
    QCOMPARE(shown.box.text(), QString());
    QCOMPARE(shown.box.document()->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(shown.box.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!shown.box.document()->isUndoRedoEnabled());
    QTest::mouseClick(shown.box.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(150, 200));
    QCOMPARE(shown.box.textCursor().document(), shown.box.document());
    letGo.reset();
    holder->deleteLater();
    QTRY_VERIFY(old.isNull());
    QCOMPARE(destroyedOn.load(), retiring);

    const std::string other = addresses(20'000, ",", 3);
    QVERIFY(shown.fill(other));
    QCOMPARE(shownWithoutBreaks(shown.box), qs(other));
    QCOMPARE(shown.box.textCursor().position(), 0);
}

QTEST_MAIN(ResultsBoxTest)
#include "results_box_test.moc"
