#include "window/clipboard_text.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "scan/index/address_space.h"
#include "scan/index/usable_cores.h"

namespace quarnel {
namespace {

const QString kTextPlain = QStringLiteral("text/plain");
const QString kTextPlainUtf8 = QStringLiteral("text/plain;charset=utf-8");

// The own copy is made at once, while the window waits: past this size its pieces go to
// threads of their own, up to kCopyThreads.
constexpr qsizetype kCopyPieceBytes = qsizetype{16} << 20;
constexpr unsigned kCopyThreads = 8;

// By hand, as the page faults of fresh memory, most of a large copy's time, are taken on
// several cores at once: a hundred megabytes in tens of milliseconds instead of hundreds.
void copyInPieces(char* to, const char* from, qsizetype size) {
    const auto pieces = static_cast<qsizetype>(
        std::clamp(std::min<unsigned>(kCopyThreads, static_cast<unsigned>(usableCores())), 1u,
                   static_cast<unsigned>(std::max<qsizetype>(size / kCopyPieceBytes, 1))));
    const qsizetype step = size / pieces;
    const auto copyPiece = [=](qsizetype piece) {
        const qsizetype begin = piece * step;
        const qsizetype end = piece == pieces - 1 ? size : begin + step;
        std::memcpy(to + begin, from + begin, static_cast<std::size_t>(end - begin));
    };
    std::vector<std::thread> helpers;
    for (qsizetype piece = 1; piece < pieces; ++piece) helpers.emplace_back(copyPiece, piece);
    copyPiece(0);
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

void ClipboardBytes::keepOwnCopy() {
    if (isKept()) return;
    QByteArray own(view_.size(), Qt::Uninitialized);
    address_space::preferLargePages(own.data(), static_cast<std::size_t>(own.size()));
    copyInPieces(own.data(), view_.data(), view_.size());
    own_ = std::move(own);
    view_ = own_;
}

QByteArray ClipboardBytes::array() const {
    return isOwnCopy() ? own_ : QByteArray::fromRawData(view_.data(), view_.size());
}

QStringList ClipboardText::formats() const {
    return {kTextPlain, kTextPlainUtf8};
}

bool ClipboardText::hasFormat(const QString& mimeType) const {
    return mimeType == kTextPlain || mimeType == kTextPlainUtf8;
}

// The bytes for either format and any type asked for: QMimeData turns them into a QString
// for a reader that wants one. While they are shared they are handed out in place, not
// copied: Qt's readers (the clipboard of each system, QMimeData::text()) convert or send them
// at once and keep nothing.
QVariant ClipboardText::retrieveData(const QString& mimeType, QMetaType) const {
    if (!hasFormat(mimeType)) return {};
    return bytes_->array();
}

}  // namespace quarnel
