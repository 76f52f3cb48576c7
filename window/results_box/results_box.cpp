#include "window/results_box/results_box.h"

#include <QMimeData>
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

void ResultsBox::setResults(std::string_view text) {
    const QByteArrayView next(text.data(), static_cast<qsizetype>(text.size()));
    const bool grown =
        !text_.isEmpty() && next.data() == text_.data() && next.size() >= text_.size();
    if (!grown) {
        text_ = {};
        clear();  // while the blocks still describe what goes, for assistive tools
        fed_ = 0;
        openBlock_ = 0;
        blocks_.clear();
        // Once the document, twice the text's size, has gone: a clipboard that keeps its own
        // copy then never holds it beside the document. The text is still in place.
        emit releasingText();
    }
    text_ = next;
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
    auto data = std::make_unique<ClipboardText>(text_.sliced(from, to - from));
    // Tied to the bytes, not to the data: a paste under way may hold them after the clipboard
    // has dropped the data, and bytes nobody holds any more are never copied.
    connect(this, &ResultsBox::releasingText, data->bytes().get(), &ClipboardBytes::keepOwnCopy);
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
    end.insertText(batch);
    fed_ = from;
    // The box's own cursor sat where the text went in; a new text is read from its start.
    if (wasEmpty) moveCursor(QTextCursor::Start);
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
