#include "window/results_box/results_box_accessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <iterator>

#include "scan/line_breaks.h"
#include "window/results_box/results_box.h"

namespace quarnel {
namespace {

// Word and sentence boundaries are looked for this far on either side of the offset: Qt's own
// search takes the whole text, which here can be tens of megabytes, at every call.
constexpr qsizetype kBoundaryReach = 4096;

// A stretch of the text, so Qt's own boundary rules can run over it; only the text is asked.
class TextStretch final : public QAccessibleTextInterface {
public:
    explicit TextStretch(QString text) : text_(std::move(text)) {}

    QString text(int start, int end) const override { return text_.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(text_.size()); }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = -1;
        return {};
    }

private:
    QString text_;
};

class ResultsBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultsBoxAccessible(ResultsBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return box()->text(0, kAccessibleValueChars);
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        if (box()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        return state;
    }

    // Selection and cursor.

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QTextCursor cursor = box()->textCursor();
        if (index != 0 || !cursor.hasSelection()) return;
        *start = offset(cursor.selectionStart());
        *end = offset(cursor.selectionEnd());
    }
    int selectionCount() const override { return box()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index != 0) return;
        QTextCursor cursor = box()->textCursor();
        cursor.clearSelection();
        box()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(box()->documentPosition(start));
        cursor.setPosition(box()->documentPosition(end), QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return offset(box()->textCursor().position()); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(box()->documentPosition(position));
        box()->setTextCursor(cursor);
    }

    // Text.

    QString text(int start, int end) const override { return box()->text(start, end); }
    int characterCount() const override { return static_cast<int>(box()->textLength()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return item(offset, type, Side::At, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return item(offset, type, Side::Before, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return item(offset, type, Side::After, start, end);
    }

    // Geometry.

    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) return {};
        QTextCursor cursor(box()->document());
        cursor.setPosition(box()->documentPosition(offset));
        QRect rect = box()->cursorRect(cursor);
        rect.setWidth(QFontMetrics(box()->font()).horizontalAdvance(text(offset, offset + 1)));
        rect.moveTo(box()->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inViewport = box()->viewport()->mapFromGlobal(point);
        if (!box()->viewport()->rect().contains(inViewport)) return -1;
        return offset(box()->cursorForPosition(inViewport).position());
    }

    // Qt's plain text edit does not scroll here either; moving the caret instead would
    // change what the user selected.
    void scrollToSubstring(int, int) override {}

    QString attributes(int offset, int* start, int* end) const override {
        const int count = characterCount();
        if (offset == -2) offset = cursorPosition();
        if (offset == -1 || offset == count) offset = count - 1;
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return {};
        }
        // One font over the whole text.
        *start = 0;
        *end = count;
        const QFont font = box()->font();
        return QStringLiteral(
                   "font-family:\"%1\";font-size:%2pt;font-style:normal;"
                   "font-weight:normal;text-position:baseline;")
            .arg(font.family())
            .arg(font.pointSizeF());
    }

private:
    enum class Side { Before, At, After };

    ResultsBox* box() const { return static_cast<ResultsBox*>(widget()); }
    int offset(int documentPosition) const {
        return static_cast<int>(box()->textOffset(documentPosition));
    }

    QString item(int offset, QAccessible::TextBoundaryType type, Side side, int* start,
                 int* end) const {
        const int count = characterCount();
        if (offset == -2) offset = cursorPosition();
        if (offset == -1) offset = count;
        if (count == 0 || offset < 0 || offset > count) {
            *start = *end = -1;
            return {};
        }
        switch (type) {
            case QAccessible::CharBoundary:
            case QAccessible::WordBoundary:
            case QAccessible::SentenceBoundary:
                stretchItem(offset, type, side, start, end);
                break;
            case QAccessible::LineBoundary:
            case QAccessible::ParagraphBoundary:
                sideOf(offset, side, start, end, [&](int at, int* s, int* e) {
                    type == QAccessible::LineBoundary ? lineAt(at, s, e) : paragraphAt(at, s, e);
                });
                break;
            case QAccessible::NoBoundary:
                *start = 0;
                *end = count;
                break;
        }
        return text(*start, *end);
    }

    // Qt's rules for characters, words and sentences, over the stretch around the offset.
    void stretchItem(int offset, QAccessible::TextBoundaryType type, Side side, int* start,
                     int* end) const {
        const int from = static_cast<int>(std::max<qsizetype>(offset - kBoundaryReach, 0));
        const int to =
            static_cast<int>(std::min<qsizetype>(offset + kBoundaryReach, characterCount()));
        const TextStretch stretch(text(from, to));
        const int at = offset - from;
        if (side == Side::Before)
            stretch.textBeforeOffset(at, type, start, end);
        else if (side == Side::After)
            stretch.textAfterOffset(at, type, start, end);
        else
            stretch.textAtOffset(at, type, start, end);
        if (*start >= 0) *start += from;
        if (*end >= 0) *end += from;
    }

    // The item before or after the one at the offset, as Qt's text widgets find them.
    template <class ItemAt>
    void sideOf(int offset, Side side, int* start, int* end, ItemAt itemAt) const {
        itemAt(offset, start, end);
        if (side == Side::Before) {
            if (*start == 0) {
                *start = *end = 0;
                return;
            }
            itemAt(*start - 1, start, end);
        } else if (side == Side::After) {
            if (*end >= characterCount()) {
                *start = *end = characterCount();
                return;
            }
            itemAt(*end, start, end);
        }
    }

    // A line as the box shows it, wrapped at its width.
    void lineAt(int offset, int* start, int* end) const {
        QTextCursor cursor(box()->document());
        cursor.setPosition(box()->documentPosition(offset));
        const QPair<int, int> line =
            QAccessible::qAccessibleTextBoundaryHelper(cursor, QAccessible::LineBoundary);
        *start = this->offset(line.first);
        *end = this->offset(line.second);
    }

    // A paragraph of the text itself: up to and including its own line break.
    void paragraphAt(int offset, int* start, int* end) const {
        const QByteArrayView text = box()->bytes();
        const auto at = text.begin() + offset;
        const auto before = std::find_if(std::make_reverse_iterator(at),
                                         std::make_reverse_iterator(text.begin()), isLineBreak);
        qsizetype to = std::find_if(at, text.end(), isLineBreak) - text.begin();
        if (to < text.size()) to += lineBreakSize(text, to);
        *start = static_cast<int>(before.base() - text.begin());
        *end = static_cast<int>(to);
    }
};

QAccessibleInterface* resultsBoxFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(ResultsBox::staticMetaObject.className())) return nullptr;
    auto* box = qobject_cast<ResultsBox*>(object);
    return box ? new ResultsBoxAccessible(box) : nullptr;
}

// Text events carry document positions and the document's block breaks; they are passed
// on in offsets of the exact text. Every other event passes unchanged.
//
// Qt's text widgets send these events from inside their private text control straight to
// QAccessible::updateAccessibility, and Qt 6 offers no hook for one widget's events there:
// the interface factory decides what tools read, not what the widget tells them. The update
// handler, application-wide, is the one place the events can be rewritten, and Qt delivers
// to the platform only when no handler is installed, so the handler steps aside for each
// event it passes on when no other handler sits below it.
QAccessible::UpdateHandler previousHandler = nullptr;

void forward(QAccessibleEvent* event);

void translateEvents(QAccessibleEvent* event) {
    auto* box = qobject_cast<ResultsBox*>(event->object());
    if (!box) return forward(event);
    const auto offset = [box](int position) { return static_cast<int>(box->textOffset(position)); };
    switch (event->type()) {
        case QAccessible::TextCaretMoved: {
            auto* caret = static_cast<QAccessibleTextCursorEvent*>(event);
            caret->setCursorPosition(offset(caret->cursorPosition()));
            return forward(caret);
        }
        case QAccessible::TextSelectionChanged: {
            auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            const int start = selection->selectionStart();
            if (start >= 0)
                selection->setSelection(offset(start), offset(selection->selectionEnd()));
            selection->setCursorPosition(offset(selection->cursorPosition()));
            return forward(selection);
        }
        case QAccessible::TextInserted: {
            // The document is fed at its end only, a batch of the exact text at a time.
            const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
            const int from = offset(insert->changePosition());
            const int to =
                offset(insert->changePosition() + static_cast<int>(insert->textInserted().size()));
            QAccessibleTextInsertEvent exact(box, from, box->text(from, to));
            return forward(&exact);
        }
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated: {
            // The document is only ever emptied whole, while it still holds what it showed.
            // Qt tells the removal in as many blanks as the document held, breaks included:
            // the exact removal is told in the first of those, shared and not copied, for a
            // results text of a gigabyte would make two more gigabytes of blanks. They last as
            // long as Qt's event, which outlives the handlers' calls.
            const QString& blanks =
                event->type() == QAccessible::TextRemoved
                    ? static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved()
                    : static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved();
            const qsizetype removed = box->shownLength();
            QAccessibleTextRemoveEvent exact(box, 0,
                                             blanks.size() >= removed
                                                 ? QString::fromRawData(blanks.constData(), removed)
                                                 : QString(removed, u' '));
            return forward(&exact);
        }
        default:
            return forward(event);
    }
}

void forward(QAccessibleEvent* event) {
    if (previousHandler) return previousHandler(event);
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(current);
}

}  // namespace

void tellResultsRemoved(ResultsBox& box) {
    if (box.shownLength() == 0) return;
    QAccessibleTextRemoveEvent removal(&box, 0, QString(box.shownLength(), u' '));
    forward(&removal);
}

void installResultsBoxAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(resultsBoxFactory);
        previousHandler = QAccessible::installUpdateHandler(translateEvents);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace quarnel
