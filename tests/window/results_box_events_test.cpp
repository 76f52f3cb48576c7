// What the results box tells assistive tools as it changes. Qt's text widgets send text events
// in positions of their document, whose block breaks the results text does not have; the box
// passes them on in offsets of its exact text. Offscreen no platform bridge is active, so Qt
// sends none itself: the events it would send are handed to the installed handler here. Its
// own executable, since the recorder must be in place before the first results box.
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <vector>

#include "window/results_box/results_box.h"
#include "window/results_box/results_box_accessible.h"

using namespace quarnel;

namespace {

struct Told {
    QObject* object = nullptr;
    QAccessible::Event type{};
    int position = -1;  // the caret, or where text went in or out
    int selectionStart = -1;
    int selectionEnd = -1;
    QString text;  // text that went in; for a removal, as many blanks as went out
    const QChar* removedAt = nullptr;  // where a removal's blanks lie
};

std::vector<Told> told;

void record(QAccessibleEvent* event) {
    Told t;
    t.object = event->object();
    t.type = event->type();
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
            t.position = insert->changePosition();
            t.text = insert->textInserted();
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
            t.position = remove->changePosition();
            t.text = remove->textRemoved();
            t.removedAt = remove->textRemoved().constData();
            break;
        }
        case QAccessible::TextSelectionChanged: {
            const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            t.selectionStart = selection->selectionStart();
            t.selectionEnd = selection->selectionEnd();
            t.position = selection->cursorPosition();
            break;
        }
        case QAccessible::TextCaretMoved:
            t.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
            break;
        default:
            break;
    }
    told.push_back(t);
}

std::string addresses(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + ("u" + std::to_string(i) + "@x.example");
    return text;
}

}  // namespace

class ResultsBoxEventsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void textEventsSpeakExactOffsets();
    void otherWidgetsEventsPassUnchanged();
    void emptyingTellsExactRemoval();
    void cleanupTestCase() { delete box_; }

private:
    QAccessible::UpdateHandler handler_ = nullptr;  // the one the box installed over record
    ResultsBox* box_ = nullptr;
    std::string bytes_;  // the text the box reads, kept for as long as the box lives
    QString text_;
};

void ResultsBoxEventsTest::initTestCase() {
    QAccessible::installUpdateHandler(record);
    box_ = new ResultsBox;
    handler_ = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler_);
    QVERIFY(handler_ && handler_ != record);

    bytes_ = addresses(30'000);
    text_ = QString::fromStdString(bytes_);
    box_->resize(193, 270);
    box_->show();
    box_->setResults(bytes_);
    QVERIFY(QTest::qWaitFor([&] { return box_->isFilled(); }));
    QVERIFY(box_->document()->blockCount() > 100);
}

void ResultsBoxEventsTest::init() {
    told.clear();
}

void ResultsBoxEventsTest::textEventsSpeakExactOffsets() {
    QTextDocument& document = *box_->document();
    // Offsets of the starts of the 51st and 53rd blocks: past 50 and 52 breaks of the box's.
    // A position k characters before the 50th break is offset at50 - k.
    const QTextBlock b50 = document.findBlockByNumber(50);
    const QTextBlock b52 = document.findBlockByNumber(52);
    const int at50 = static_cast<int>(text_.indexOf(b50.text()));
    const int at52 = static_cast<int>(text_.indexOf(b52.text()));
    QCOMPARE(b50.position(), at50 + 50);

    QAccessibleTextCursorEvent caret(box_, b50.position() + 3);
    handler_(&caret);
    QAccessibleTextSelectionEvent selection(box_, b50.position() - 2, b52.position() + 4);
    handler_(&selection);
    // Text put in across two breaks, as the document reads it.
    QTextCursor span(&document);
    span.setPosition(b50.position() - 7);
    span.setPosition(b52.position() + 9, QTextCursor::KeepAnchor);
    QAccessibleTextInsertEvent insert(box_, span.selectionStart(), span.selectedText());
    handler_(&insert);
    QAccessibleTextRemoveEvent removal(box_, 0, QString(document.characterCount() - 1, u' '));
    handler_(&removal);

    QCOMPARE(told.size(), 4u);
    QCOMPARE(told[0].type, QAccessible::TextCaretMoved);
    QCOMPARE(told[0].position, at50 + 3);
    QCOMPARE(told[1].type, QAccessible::TextSelectionChanged);
    QCOMPARE(std::pair(told[1].selectionStart, told[1].selectionEnd),
             std::pair(at50 - 1, at52 + 4));
    QCOMPARE(told[1].position, at52 + 4);
    QCOMPARE(told[2].type, QAccessible::TextInserted);
    QCOMPARE(told[2].position, at50 - 6);
    QCOMPARE(told[2].text, text_.mid(at50 - 6, at52 + 9 - (at50 - 6)));
    QCOMPARE(told[3].type, QAccessible::TextRemoved);
    QCOMPARE(told[3].position, 0);
    QCOMPARE(told[3].text.size(), text_.size());
    // In the blanks Qt made, not in as many more of the box's own.
    QCOMPARE(told[3].removedAt, removal.textRemoved().constData());
    for (const Told& t : told) QCOMPARE(t.object, box_);
}

void ResultsBoxEventsTest::otherWidgetsEventsPassUnchanged() {
    QLineEdit field(QStringLiteral("a@b.example"));
    QAccessibleTextCursorEvent caret(&field, 3);
    handler_(&caret);
    QAccessibleEvent shown(box_, QAccessible::ObjectShow);
    handler_(&shown);
    QCOMPARE(told.size(), 2u);
    QCOMPARE(told[0].object, &field);
    QCOMPARE(told[0].position, 3);
    QCOMPARE(told[1].object, box_);
    QCOMPARE(told[1].type, QAccessible::ObjectShow);
}

// The box empties by showing another document, of which Qt tells nothing: the box tells the
// removal of its whole text itself, while its document still holds it (the box does so only
// while a tool listens, which no platform here is).
void ResultsBoxEventsTest::emptyingTellsExactRemoval() {
    tellResultsRemoved(*box_);
    QCOMPARE(told.size(), 1u);
    const auto removal = told.begin();
    QCOMPARE(removal->type, QAccessible::TextRemoved);
    QCOMPARE(removal->object, box_);
    QCOMPARE(removal->position, 0);
    QCOMPARE(removal->text.size(), text_.size());
}

QTEST_MAIN(ResultsBoxEventsTest)
#include "results_box_events_test.moc"
