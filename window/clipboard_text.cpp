#include "window/clipboard_text.h"

#include <algorithm>
#include <cstring>

#include "scan/index/address_space.h"

namespace quarnel {
namespace {

const QString kTextPlain = QStringLiteral("text/plain");
const QString kTextPlainUtf8 = QStringLiteral("text/plain;charset=utf-8");

// One step of a slice, and how long a turn of the event loop may spend copying.
constexpr qsizetype kStepBytes = qsizetype{1} << 20;
constexpr qint64 kSliceMs = 8;

}  // namespace

ClipboardText::ClipboardText(QByteArrayView utf8Text)
    : source_(utf8Text),
      copy_(utf8Text.size(), Qt::Uninitialized),
      slicer_(
          kSliceMs, [this] { copyUpTo(std::min(copied_ + kStepBytes, copy_.size())); },
          [this] { return isCopied(); }) {
    if (source_.size() <= kCopyAtOnceBytes) {
        completeCopy();
        return;
    }
    address_space::preferLargePages(copy_.data(), static_cast<std::size_t>(copy_.size()));
    slicer_.start();
}

void ClipboardText::completeCopy() {
    copyUpTo(copy_.size());
}

QByteArrayView ClipboardText::slice(qsizetype from, qsizetype length) {
    from = std::clamp(from, qsizetype{0}, copy_.size());
    const qsizetype end = from + std::min(length, copy_.size() - from);
    copyUpTo(end);
    return QByteArrayView(copy_.constData() + from, end - from);
}

void ClipboardText::copyUpTo(qsizetype end) {
    if (end > copied_) {
        std::memcpy(copy_.data() + copied_, source_.data() + copied_,
                    static_cast<std::size_t>(end - copied_));
        copied_ = end;
    }
    if (isCopied()) {
        slicer_.stop();
        source_ = {};
    }
}

QStringList ClipboardText::formats() const {
    return {kTextPlain, kTextPlainUtf8};
}

bool ClipboardText::hasFormat(const QString& mimeType) const {
    return mimeType == kTextPlain || mimeType == kTextPlainUtf8;
}

// The bytes for either format and any type asked for: QMimeData turns them into a QString
// for a reader that wants one. They are shared, never copied, with whoever reads them.
QVariant ClipboardText::retrieveData(const QString& mimeType, QMetaType) const {
    if (!hasFormat(mimeType)) return {};
    const_cast<ClipboardText*>(this)->completeCopy();
    return copy_;
}

}  // namespace quarnel
