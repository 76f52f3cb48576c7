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
    batch.reserve(kBatchChars + kBatchChars / ResultsBlocks::kMaxChars + 2);
    qsizetype from = fed_;
    while (from < text_.size() && batch.size() < kBatchChars) {
        // A block left open at the end of the text goes on when the text grows.
        const ResultsBlocks::Span span = ResultsBlocks::nextSpan(text_, from, openBlock_);
        batch.append(QLatin1StringView(text_.data() + from, span.end - from));
        if (span.breaks) {
            batch.append(QChar::ParagraphSeparator);
            blocks_.startBlock(span.resume);
            openBlock_ = 0;
        } else {
            openBlock_ += span.end - from;
        }
        from = span.resume;
    }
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

// A document of the same settings in place of the one shown, which goes to retired_.
void ResultsBox::showEmptyDocument() {
    QTextDocument* old = document();
    auto* fresh = new QTextDocument(this);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    fresh->setDefaultFont(old->defaultFont());
    fresh->setDefaultTextOption(old->defaultTextOption());
    fresh->setDocumentMargin(old->documentMargin());
    fresh->setUndoRedoEnabled(false);
    const int caretWidth = cursorWidth();  // kept by the document's layout
    old->setParent(nullptr);  // else setDocument() deletes it here, at the cost we avoid
    setDocument(fresh);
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
