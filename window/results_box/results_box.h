#pragma once

#include <QByteArrayView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <memory>
#include <string_view>

#include "window/results_box/results_blocks.h"
#include "window/results_box/retired_documents.h"
#include "window/sliced_work.h"

namespace quarnel {

// The results box: a read-only, wrapping text box for a results text of any size.
//
// It reads its text where the caller keeps it and holds no copy of it (a results text can
// be a hundred megabytes); the caller keeps it in place and unchanged until it gives the box
// another one. That exact text (text(), bytes()) is what the copy command, a copy of a
// selection (Ctrl+C, drag, the selection clipboard) and assistive tools get. The document
// shown holds the same characters cut into blocks (ResultsBlocks): an unbroken text of
// millions of characters would take seconds to lay out and paint. So toPlainText() has line
// breaks the text does not have; read text() instead.
//
// The document is filled a slice at a time from a zero timer, so a huge text never keeps the
// event loop waiting; isFilled() and filled() tell when it holds everything. A text at the
// same place that is at least as long as the one shown is that text grown at its end (the
// results after one more file): only its new end goes in. Any other text, or none, shows an
// empty document at once; the one it replaces, which may hold a million blocks, is destroyed
// away from the window's thread (RetiredDocuments). While a run's first results come, the box
// may fill their document ahead, hidden (prepare()), and show it whole once they are given.
class ResultsBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ResultsBox(QWidget* parent = nullptr);

    // The text to show, Latin-1 (results are ASCII). It must stay in place, its first
    // text.size() bytes unchanged, until the next call; setResults({}) lets go of it. A keeper
    // of its bytes, which holds them so for as long as it lives (ResultsText::shareText()),
    // goes with every copy for the clipboard, which then never copies them.
    void setResults(std::string_view text, std::shared_ptr<const void> keeper = {});

    QByteArrayView bytes() const { return text_; }
    QString text() const { return text(0, textLength()); }
    QString text(qsizetype from, qsizetype to) const;
    qsizetype textLength() const { return text_.size(); }
    // Nothing but spaces, or nothing at all.
    bool isBlank() const;

    // The characters from `from` up to `to` for the clipboard; the data shares the text's
    // bytes, and without a keeper of them copies them when the box lets go of its text while
    // something holds them.
    std::unique_ptr<QMimeData> clipboardText(qsizetype from, qsizetype to) const;
    std::unique_ptr<QMimeData> clipboardText() const { return clipboardText(0, textLength()); }

    // The results a run has so far, while the box shows nothing and the run has time to spare:
    // a batch of them goes into a document kept hidden, which setResults() shows at once when
    // it is given the same text grown, so that the box need not fill all of it after the file.
    // Only for bytes that stay where they are (with a keeper), up to kPreparedBlocks (showing
    // the document lays out each block once), and not while assistive tools read the box.
    void prepare(std::string_view textSoFar, std::shared_ptr<const void> keeper);
    static constexpr int kPreparedBlocks = 100'000;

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
    // The box is letting go of its text, and has emptied its document: whatever still reads
    // the text must stop now, while it is still in place.
    void releasingText();

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    void feedBatch();
    bool endIsBelowView() const;
    QTextDocument* newDocument();
    void showDocument(QTextDocument* next);
    void showEmptyDocument() { showDocument(newDocument()); }
    bool showPrepared(QByteArrayView next);
    void dropPrepared();
    void dropClickCursors();

    QByteArrayView text_;
    std::shared_ptr<const void> keeper_;  // of text_'s bytes, if it came with one
    qsizetype fed_ = 0;                   // how much of text_ the document holds
    qsizetype openBlock_ = 0;             // characters in the document's last block, still open
    ResultsBlocks blocks_;
    // The hidden document prepare() fills, as the shown one is described above.
    struct Prepared {
        QTextDocument* document = nullptr;
        QByteArrayView text;
        std::shared_ptr<const void> keeper;
        qsizetype fed = 0;
        qsizetype openBlock = 0;
        ResultsBlocks blocks;
    };
    Prepared prepared_;
    SlicedWork feeder_;
    RetiredDocuments retired_;
};

}  // namespace quarnel
