#include "window/results_box/results_blocks.h"

#include <algorithm>
#include <cstring>

#include "scan/line_breaks.h"

namespace quarnel {

ResultsBlocks::Span ResultsBlocks::nextSpan(QByteArrayView text, qsizetype from, qsizetype held) {
    const qsizetype size = text.size();
    const qsizetype limit = std::min(size, from + std::max<qsizetype>(kMaxChars - held, 0));
    // A line break of the text's own ends the block there, as it would in any text widget.
    // Searched for with memchr, not by a test of each character: the box's filling reads the
    // whole results text here.
    const char* begin = text.data() + from;
    auto length = static_cast<std::size_t>(limit - from);
    const char* lineBreak = nullptr;
    for (const char c : {'\n', '\r'}) {
        if (const void* found = std::memchr(begin, c, length)) {
            lineBreak = static_cast<const char*>(found);
            length = static_cast<std::size_t>(lineBreak - begin);
        }
    }
    if (lineBreak != nullptr) {
        const qsizetype i = lineBreak - text.data();
        return {i, i + lineBreakSize(text, i), true};
    }
    if (limit == size) return {size, size, false};  // the block stays open for what follows
    // Right after a separator, so addresses stay whole; mid-address only when none fits.
    for (qsizetype i = limit; i > from; --i) {
        if (text[i - 1] == ',') return {i, i, true};
    }
    return {limit, limit, true};
}

qsizetype ResultsBlocks::cutBatch(QByteArrayView text, qsizetype from, qsizetype& held,
                                  qsizetype maxChars, QString& batch) {
    batch.clear();
    batch.reserve(maxChars + maxChars / kMaxChars + 2);
    while (from < text.size() && batch.size() < maxChars) {
        // A block left open at the end of the text goes on when the text grows.
        const Span span = nextSpan(text, from, held);
        batch.append(QLatin1StringView(text.data() + from, span.end - from));
        if (span.breaks) {
            batch.append(QChar::ParagraphSeparator);
            startBlock(span.resume);
            held = 0;
        } else {
            held += span.end - from;
        }
        from = span.resume;
    }
    return from;
}

void ResultsBlocks::clear() {
    starts_.assign(1, 0);
}

int ResultsBlocks::blockAt(qsizetype textOffset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), textOffset);
    return static_cast<int>(std::max<std::ptrdiff_t>(after - starts_.begin() - 1, 0));
}

}  // namespace quarnel
