/*
 * Keeps text as a list of byte chunks beside a sorted list of the offsets where they begin, and
 * answers queries by offset. append() extends both lists and the total size together, so they must
 * stay in step. Lookups turn an offset into a chunk through indexAt(), then walk to neighbouring
 * chunks when a range or line crosses a boundary.
 */
#include "window/results_box/chunked_text.h"

#include <algorithm>

namespace quarnel {

void ChunkedText::clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
}

void ChunkedText::append(QByteArrayView chunk) {
    // An empty chunk would share its start with the next one; skipping it keeps starts_ strictly
    // increasing.
    if (chunk.isEmpty()) return;
    chunks_.push_back(chunk.toByteArray());
    starts_.push_back(size_);
    size_ += chunk.size();
}

bool ChunkedText::isPrefixOf(QByteArrayView text) const {
    // This also keeps each sliced() below within text.
    if (text.size() < size_) return false;
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        if (text.sliced(starts_[i], chunks_[i].size()) != QByteArrayView(chunks_[i])) return false;
    }
    return true;
}

bool ChunkedText::isAllSpaces() const {
    return std::all_of(chunks_.begin(), chunks_.end(), [](const QByteArray& chunk) {
        return std::all_of(chunk.begin(), chunk.end(), [](char c) { return c == ' '; });
    });
}

QString ChunkedText::toString(qsizetype from, qsizetype to) const {
    from = std::clamp<qsizetype>(from, 0, size_);
    to = std::clamp<qsizetype>(to, from, size_);
    QString text;
    text.reserve(to - from);
    // With chunks "ab" and "cde", toString(1, 4) takes "b" from the first and "cd" from the
    // second.
    for (std::size_t i = from < size_ ? indexAt(from) : chunks_.size(); i < chunks_.size(); ++i) {
        if (starts_[i] >= to) break;
        const qsizetype begin = std::max(from, starts_[i]) - starts_[i];
        const qsizetype end = std::min(to, starts_[i] + chunks_[i].size()) - starts_[i];
        text.append(QLatin1StringView(chunks_[i].constData() + begin, end - begin));
    }
    return text;
}

// Needs an offset from 0 to size() - 1; it is not clamped here.
char ChunkedText::at(qsizetype offset) const {
    const std::size_t i = indexAt(offset);
    return chunks_[i][offset - starts_[i]];
}

namespace {
bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}
}  // namespace

qsizetype ChunkedText::lineStart(qsizetype offset) const {
    offset = std::clamp<qsizetype>(offset, 0, size_);
    if (offset == 0) return 0;
    // The search begins just before offset, so an offset on a line break belongs to the line that
    // break ends.
    for (std::size_t i = indexAt(offset - 1) + 1; i-- > 0;) {
        const char* begin = chunks_[i].constData();
        const char* end = begin + std::min(chunks_[i].size(), offset - starts_[i]);
        const auto found = std::find_if(std::make_reverse_iterator(end),
                                        std::make_reverse_iterator(begin), isLineBreak);
        // base() points just past the break found, or at begin when this chunk has none.
        if (found.base() != begin) return starts_[i] + (found.base() - begin);
    }
    return 0;
}

qsizetype ChunkedText::lineEnd(qsizetype offset) const {
    offset = std::clamp<qsizetype>(offset, 0, size_);
    if (offset == size_) return size_;
    for (std::size_t i = indexAt(offset); i < chunks_.size(); ++i) {
        // In chunks after the first the difference is negative, so they are searched from their
        // beginning.
        const char* begin = chunks_[i].constData() + std::max<qsizetype>(offset - starts_[i], 0);
        const char* end = chunks_[i].constData() + chunks_[i].size();
        const char* found = std::find_if(begin, end, isLineBreak);
        if (found != end) return starts_[i] + (found - chunks_[i].constData());
    }
    return size_;
}

QByteArrayView ChunkedText::chunkAt(qsizetype offset, qsizetype* chunkStart) const {
    if (offset < 0 || offset >= size_) {
        *chunkStart = size_;
        return {};
    }
    const std::size_t i = indexAt(offset);
    *chunkStart = starts_[i];
    return chunks_[i];
}

std::size_t ChunkedText::indexAt(qsizetype offset) const {
    // With starts 0 and 2, offset 2 gives index 1. Without chunks or below 0, the subtraction
    // would wrap, so callers rule that out first.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

}  // namespace quarnel
