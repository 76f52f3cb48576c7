#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMimeData>

#include "window/sliced_work.h"

namespace quarnel {

// Plain text for the clipboard, held and handed out as UTF-8 bytes: a program that pastes it
// gets those bytes as they are, and a QString is made only for a reader that asks for one.
//
// It starts as a view of the text it is given and copies that into a buffer of its own a
// slice per turn of the event loop, so copying a hundred megabytes never holds the window
// up. Until the copy is whole, the text must stay in place and unchanged; completeCopy()
// finishes it at once, and must be called before the text goes away. A reader that comes
// before the copy is whole has it completed first, unless it reads a slice at a time
// (slice()). Short texts are copied at once.
class ClipboardText final : public QMimeData {
    Q_OBJECT

public:
    // Texts up to this size are copied in the constructor.
    static constexpr qsizetype kCopyAtOnceBytes = qsizetype{1} << 20;

    explicit ClipboardText(QByteArrayView utf8Text);

    bool isCopied() const { return copied_ == copy_.size(); }
    void completeCopy();

    qsizetype size() const { return copy_.size(); }
    // Bytes [from, from + length) of the text, clamped to its end: what the copy has not
    // reached yet is copied first, and only that, so a reader served a slice at a time never
    // waits for the rest.
    QByteArrayView slice(qsizetype from, qsizetype length);
    // The whole text, shared and never copied; empty until the copy is whole.
    QByteArray copiedText() const { return isCopied() ? copy_ : QByteArray(); }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    void copyUpTo(qsizetype end);

    QByteArrayView source_;
    QByteArray copy_;
    qsizetype copied_ = 0;
    SlicedWork slicer_;
};

}  // namespace quarnel
