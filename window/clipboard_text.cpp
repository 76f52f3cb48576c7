#include "window/clipboard_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace quarnel {
namespace {

const QString kTextPlain = QStringLiteral("text/plain");
const QString kTextPlainUtf8 = QStringLiteral("text/plain;charset=utf-8");

// One step of a slice, and how long a turn of the event loop may spend copying.
constexpr qsizetype kStepBytes = qsizetype{1} << 20;
constexpr qint64 kSliceMs = 8;

// Fresh memory costs a page fault per page when first written, and on some machines (virtual
// ones above all) that is most of the copy's time: asking for large pages cuts the faults of
// a hundred megabytes from hundreds of milliseconds to tens. Only a hint.
void preferLargePages(QByteArray& buffer) {
#ifdef __linux__
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last =
        (begin + static_cast<std::uintptr_t>(buffer.size())) & ~(kLargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(buffer);
#endif
}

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
    preferLargePages(copy_);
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
