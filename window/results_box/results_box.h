#pragma once

#include <QPlainTextEdit>
#include <QTimer>
#include <string_view>

#include "window/results_box/chunked_text.h"
#include "window/results_box/results_blocks.h"

namespace quarnel {

// The results box: a read-only, wrapping text box for a results text of any size.
//
// The text is kept exactly as given (text()), and that is what the copy command, a copy of a
// selection (Ctrl+C, drag, the selection clipboard) and assistive tools get. The document
// shown holds the same characters cut into blocks (ResultsBlocks): an unbroken text of
// millions of characters would take seconds to lay out and paint. So toPlainText() has line
// breaks the text does not have; read text() instead.
//
// The document is filled a slice at a time from a zero timer, so a huge text never keeps the
// event loop waiting; isFilled() and filled() tell when it holds everything. A text that
// starts with the one shown (the results after one more file) only appends its new end.
class ResultsBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ResultsBox(QWidget* parent = nullptr);

    // The text to show, Latin-1 (results are ASCII).
    void setResults(std::string_view text);

    QString text() const { return text_.toString(); }
    QString text(qsizetype from, qsizetype to) const { return text_.toString(from, to); }
    qsizetype textLength() const { return text_.size(); }
    const ChunkedText& chunkedText() const { return text_; }
    // Nothing but spaces, or nothing at all.
    bool isBlank() const { return text_.isAllSpaces(); }

    bool isFilled() const { return fed_ == text_.size(); }
    // How much of text() the document holds.
    qsizetype shownLength() const { return fed_; }

    // Between positions in the document and offsets in text(); positions in a break the box
    // made map to the end of the block before it.
    qsizetype textOffset(int documentPosition) const;
    int documentPosition(qsizetype textOffset) const;

signals:
    // The document holds the whole text.
    void filled();

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    void feedSlice();
    void feedBatch();

    ChunkedText text_;
    qsizetype fed_ = 0;        // how much of text_ the document holds
    qsizetype openBlock_ = 0;  // characters in the document's last block, still open
    ResultsBlocks blocks_;
    QTimer feeder_;
};

}  // namespace quarnel
