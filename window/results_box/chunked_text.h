#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace quarnel {

// A Latin-1 text kept as the chunks it was appended in. Appending never moves what is already
// held: a single buffer of tens of megabytes would be copied whenever it outgrew itself,
// stalling the window at the end of a file.
class ChunkedText {
public:
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }

    void clear();
    void append(QByteArrayView chunk);

    // True when text begins with everything held here.
    bool isPrefixOf(QByteArrayView text) const;
    // True when every character is a space (code 32), the empty text included.
    bool isAllSpaces() const;

    // The characters from `from` up to `to`, as a QString.
    QString toString(qsizetype from, qsizetype to) const;
    QString toString() const { return toString(0, size_); }

    char at(qsizetype offset) const;
    // The line around offset, as the text's own line breaks ("\n", "\r") cut it: where it
    // begins, and where its line break begins (size() for the last line).
    qsizetype lineStart(qsizetype offset) const;
    qsizetype lineEnd(qsizetype offset) const;

    // The chunk that holds the character at offset, and the offset where that chunk begins.
    QByteArrayView chunkAt(qsizetype offset, qsizetype* chunkStart) const;

private:
    std::size_t indexAt(qsizetype offset) const;

    std::vector<QByteArray> chunks_;
    std::vector<qsizetype> starts_;
    qsizetype size_ = 0;
};

}  // namespace quarnel
