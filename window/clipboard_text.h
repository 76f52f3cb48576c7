#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMimeData>
#include <QObject>
#include <memory>
#include <utility>

namespace quarnel {

// The bytes of a clipboard text: at first those of the text it was made from, shared, for a
// results text of a gigabyte must not be held twice; once that text is about to go
// (keepOwnCopy()), a copy of its own, unless a keeper of the text's bytes came with them, which
// holds them in place for as long as these live. Readers that outlive the text's place on the
// clipboard (another program's paste under way) hold these, not the ClipboardText.
class ClipboardBytes final : public QObject {
    Q_OBJECT

public:
    // The text must stay in place and unchanged until keepOwnCopy() or the end of this object;
    // a keeper holds it so for as long as this object keeps the keeper (GrowingText::share()).
    explicit ClipboardBytes(QByteArrayView shared, std::shared_ptr<const void> keeper = {})
        : view_(shared), keeper_(std::move(keeper)) {}

    QByteArrayView view() const { return view_; }
    bool isOwnCopy() const { return !own_.isNull() || view_.isEmpty(); }
    // Whether the shared bytes stay for as long as this object: kept, or never shared.
    bool isKept() const { return keeper_ != nullptr || isOwnCopy(); }
    // The bytes as a QByteArray: the own copy, shared, or else the shared bytes in place, which
    // must not be kept past keepOwnCopy() or this object.
    QByteArray array() const;

    // Copies the shared bytes now, at once, unless they are kept: whoever holds them in place
    // is letting go of them.
    void keepOwnCopy();

private:
    QByteArrayView view_;
    std::shared_ptr<const void> keeper_;
    QByteArray own_;
};

// Plain text for the clipboard, handed out as UTF-8 bytes: a program that pastes it gets
// those bytes as they are, and a QString is made only for a reader that asks for one.
//
// It shares the bytes of the text it is given (ClipboardBytes) until their keeper calls
// keepOwnCopy(): copying costs nothing and never holds the window up, and the text is copied
// only if it is still on the clipboard when its keeper lets go of it, and only if no keeper
// of the bytes came with them.
class ClipboardText final : public QMimeData {
    Q_OBJECT

public:
    explicit ClipboardText(QByteArrayView utf8Text, std::shared_ptr<const void> keeper = {})
        : bytes_(std::make_shared<ClipboardBytes>(utf8Text, std::move(keeper))) {}

    qsizetype size() const { return bytes_->view().size(); }
    const std::shared_ptr<ClipboardBytes>& bytes() const { return bytes_; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<ClipboardBytes> bytes_;
};

}  // namespace quarnel
