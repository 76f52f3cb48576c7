#include "window/results_box/results_box.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <algorithm>

#include "scan/spaces.h"
#include "window/clipboard_text.h"
#include "window/results_box/results_box_accessible.h"

namespace quarnel {
namespace {

// One insertion into the document: large enough that its fixed cost does not count, small
// enough that the time budget of a slice is checked often.
constexpr qsizetype kBatchChars = qsizetype{256} << 10;

// How long one turn of the event loop may spend filling the document: well inside the
// longest gap the window may leave, and long enough to fill megabytes a second.
constexpr qint64 kSliceMs = 10;

}  // namespace

ResultsBox::ResultsBox(QWidget* parent)
    : QPlainTextEdit(parent),
      feeder_(
          kSliceMs, [this] { feedBatch(); }, [this] { return isFilled(); },
          [this] { emit filled(); }) {
    installResultsBoxAccessibility();
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Results are addresses and commas, with no spaces to break at, so wrapping anywhere looks
    // the same as wrapping at words; it also lays out in linear time, where the search for a
    // word boundary in one long line made a 1.5 MB result take minutes.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void ResultsBox::setResults(std::string_view text, std::shared_ptr<const void> keeper) {
    const QByteArrayView next(text.data(), static_cast<qsizetype>(text.size()));
    const bool grown =
        !text_.isEmpty() && next.data() == text_.data() && next.size() >= text_.size();
    if (!grown) {
        // A copy of the text is never made beside a document that holds it, twice its size:
        // where something will copy it (a clipboard without a keeper of the bytes), the
        // document goes first, here; else it goes on the retiring thread while the window
        // goes on. The text is still in place until the signal has returned.
        const bool copiesFollow =
            isSignalConnected(QMetaMethod::fromSignal(&ResultsBox::releasingText));
        if (copiesFollow) {
            clear();  // while the blocks still describe what goes, for assistive tools
        } else if (!document()->isEmpty()) {
            if (QAccessible::isActive()) tellResultsRemoved(*this);  // as clear() tells them
            showEmptyDocument();
        }
        text_ = {};
        keeper_.reset();
        fed_ = 0;
        openBlock_ = 0;
        blocks_.clear();
        emit releasingText();
    }
    // What was filled ahead is shown, and what the run added since goes in below it.
    const bool shownAhead = text_.isEmpty() && showPrepared(next);
    if (!shownAhead) dropPrepared();
    text_ = next;
    keeper_ = std::move(keeper);
    // One batch at once: results of ordinary size show without waiting for the loop.
    if (!isFilled()) feedBatch();
    if (isFilled()) {
        feeder_.stop();
        emit filled();
    } else {
        feeder_.start();
    }
}

QString ResultsBox::text(qsizetype from, qsizetype to) const {
    from = std::clamp<qsizetype>(from, 0, text_.size());
    to = std::clamp<qsizetype>(to, from, text_.size());
    return QString::fromLatin1(text_.sliced(from, to - from));
}

bool ResultsBox::isBlank() const {
    return quarnel::isBlank(
        std::string_view(text_.constData(), static_cast<std::size_t>(text_.size())));
}

std::unique_ptr<QMimeData> ResultsBox::clipboardText(qsizetype from, qsizetype to) const {
    from = std::clamp<qsizetype>(from, 0, text_.size());
    to = std::clamp<qsizetype>(to, from, text_.size());
    auto data = std::make_unique<ClipboardText>(text_.sliced(from, to - from), keeper_);
    // Tied to the bytes, not to the data: a paste under way may hold them after the clipboard
    // has dropped the data, and bytes nobody holds any more are never copied.
    if (!data->bytes()->isKept())
        connect(this, &ResultsBox::releasingText, data->bytes().get(),
                &ClipboardBytes::keepOwnCopy);
    return data;
}

void ResultsBox::feedBatch() {
    QString batch;
    const qsizetype from = blocks_.cutBatch(text_, fed_, openBlock_, kBatchChars, batch);
    const bool wasEmpty = document()->isEmpty();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    if (endIsBelowView()) {
        // Text that goes in below what the box shows changes nothing on screen, yet the
        // document's layout asks for the whole view to be painted, every visible line shaped
        // anew, at every turn of the filling. The layout keeps quiet meanwhile, and only the
        // scroll bar learns the new size.
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        {
            const QSignalBlocker quiet(layout);
            end.insertText(batch);
        }
        emit layout->documentSizeChanged(layout->documentSize());
    } else {
        end.insertText(batch);
    }
    fed_ = from;
    // The box's own cursor sat where the text went in; a new text is read from its start.
    if (wasEmpty) moveCursor(QTextCursor::Start);
}

// Every block takes one line at least, so a last block further down than the view has lines
// lies below it, whatever wraps above.
bool ResultsBox::endIsBelowView() const {
    const int linesShown = viewport()->height() / std::max(fontMetrics().lineSpacing(), 1) + 2;
    return document()->blockCount() - 1 > firstVisibleBlock().blockNumber() + linesShown;
}

void ResultsBox::prepare(std::string_view textSoFar, std::shared_ptr<const void> keeper) {
    const QByteArrayView text(textSoFar.data(), static_cast<qsizetype>(textSoFar.size()));
    if (!text_.isEmpty() || !keeper || QAccessible::isActive()) return;
    if (prepared_.document != nullptr && text.data() != prepared_.text.data()) dropPrepared();
    // Whole batches only: each costs the layout of the block it ends in.
    if (text.size() - prepared_.fed < kBatchChars) return;
    // Its layout is the box's kind, but serves no view until shown: then the box lays out
    // its blocks at its own width.
    if (prepared_.document == nullptr) prepared_.document = newDocument();
    if (prepared_.document->blockCount() >= kPreparedBlocks) return;
    prepared_.text = text;
    prepared_.keeper = std::move(keeper);
    QString batch;
    const qsizetype end =
        prepared_.blocks.cutBatch(text, prepared_.fed, prepared_.openBlock, kBatchChars, batch);
    QTextCursor at(prepared_.document);
    at.movePosition(QTextCursor::End);
    const int firstNew = at.blockNumber();
    at.insertText(batch);
    prepared_.fed = end;
    // Showing the document lays out every block afresh, which first makes each one's layout
    // object: made here, that costs the window no gap then.
    for (QTextBlock block = prepared_.document->findBlockByNumber(firstNew); block.isValid();
         block = block.next()) {
        block.layout();
    }
}

// The box shows nothing: the document prepared ahead takes the place of its empty one when it
// holds a start of next. Assistive tools, should they have come meanwhile, are told of text
// only as it goes in, so then the box fills as ever.
bool ResultsBox::showPrepared(QByteArrayView next) {
    const bool holdsAStart = prepared_.document != nullptr &&
                             next.data() == prepared_.text.data() && next.size() >= prepared_.fed;
    if (!holdsAStart || QAccessible::isActive()) return false;
    showDocument(std::exchange(prepared_.document, nullptr));
    moveCursor(QTextCursor::Start);  // dropping the click cursors clicked into the text
    blocks_ = std::move(prepared_.blocks);
    fed_ = prepared_.fed;
    openBlock_ = prepared_.openBlock;
    prepared_ = {};
    return true;
}

void ResultsBox::dropPrepared() {
    if (prepared_.document == nullptr) return;
    prepared_.document->setParent(nullptr);
    retired_.retire(prepared_.document);
    prepared_ = {};
}

// An empty document of the same settings as the one shown.
QTextDocument* ResultsBox::newDocument() {
    const QTextDocument* shown = document();
    auto* fresh = new QTextDocument(this);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    fresh->setDefaultFont(shown->defaultFont());
    fresh->setDefaultTextOption(shown->defaultTextOption());
    fresh->setDocumentMargin(shown->documentMargin());
    fresh->setUndoRedoEnabled(false);
    return fresh;
}

// The document in place of the one shown, which goes to retired_.
void ResultsBox::showDocument(QTextDocument* next) {
    QTextDocument* old = document();
    const int caretWidth = cursorWidth();  // kept by the document's layout
    old->setParent(nullptr);  // else setDocument() deletes it here, at the cost we avoid
    setDocument(next);
    setCursorWidth(caretWidth);
    dropClickCursors();
    retired_.retire(old);
}

// The text control keeps the cursors of a double and a triple click, for a drag or a
// Shift+click that extends them, and setDocument() leaves them in the old document, where
// the retiring thread is destroying it. A plain press drops them: two, apart, for one near
// the last double click counts as a triple click, which drops only one. They go to the
// control directly, so focus and the clipboard's selection stay as they are.
void ResultsBox::dropClickCursors() {
    const int apart = 4 * QApplication::startDragDistance();
    for (const QPoint at : {QPoint(0, 0), QPoint(apart, apart)}) {
        const QPointF global = viewport()->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QPlainTextEdit::mousePressEvent(&press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QPlainTextEdit::mouseReleaseEvent(&release);
    }
}

qsizetype ResultsBox::textOffset(int documentPosition) const {
    const QTextBlock block = document()->findBlock(std::max(documentPosition, 0));
    if (!block.isValid()) return fed_;
    return blocks_.blockStart(block.blockNumber()) + (documentPosition - block.position());
}

int ResultsBox::documentPosition(qsizetype textOffset) const {
    const qsizetype offset = std::clamp<qsizetype>(textOffset, 0, fed_);
    const int number = blocks_.blockAt(offset);
    const QTextBlock block = document()->findBlockByNumber(number);
    const qsizetype inBlock =
        std::min<qsizetype>(offset - blocks_.blockStart(number), block.length() - 1);
    return block.position() + static_cast<int>(inBlock);
}

QMimeData* ResultsBox::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    const qsizetype from = textOffset(cursor.selectionStart());
    // A selection to the end (Ctrl+A, Ctrl+Shift+End) takes all of the text, also what the
    // document does not show yet.
    const bool toEnd = cursor.selectionEnd() == document()->characterCount() - 1;
    const qsizetype to = toEnd ? text_.size() : textOffset(cursor.selectionEnd());
    return clipboardText(from, to).release();
}

}  // namespace quarnel
