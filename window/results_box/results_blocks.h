#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace quarnel {

// The results box shows its text in blocks (paragraphs) of at most kMaxChars characters:
// a text widget lays out and paints one long line of millions of characters at a cost that
// grows with the whole line, while short blocks cost only what is on screen. The breaks
// between blocks are the widget's, not the text's; ResultsBlocks remembers where each block
// starts in the text so that positions, selections and copies map back to the exact text.
class ResultsBlocks {
public:
    static constexpr qsizetype kMaxChars = 1000;

    // The next span of text for the open (last) block, which holds `held` characters, taken
    // from `from` on. The block ends after the span when `breaks` is set, and the next one
    // starts at `resume`: past the text's own line break when there is one, else at `end`.
    struct Span {
        qsizetype end;
        qsizetype resume;
        bool breaks;
    };
    static Span nextSpan(QByteArrayView text, qsizetype from, qsizetype held);

    // The text from `from` on, as the document takes it next: about maxChars characters, with
    // a paragraph separator after each block that ends there, whose successor's start is
    // noted. `held` is what the document's last block holds, and is kept up to date; returns
    // where in the text the batch ends.
    qsizetype cutBatch(QByteArrayView text, qsizetype from, qsizetype& held, qsizetype maxChars,
                       QString& batch);

    // Back to one empty block at offset 0.
    void clear();
    // A new block begins at this text offset (after the last block's start).
    void startBlock(qsizetype textOffset) { starts_.push_back(textOffset); }

    qsizetype blockStart(int block) const { return starts_[static_cast<std::size_t>(block)]; }
    // The last block that starts at or before the text offset.
    int blockAt(qsizetype textOffset) const;

private:
    std::vector<qsizetype> starts_{0};
};

}  // namespace quarnel
