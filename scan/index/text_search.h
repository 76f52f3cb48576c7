#pragma once

#include <algorithm>
#include <functional>
#include <string_view>

namespace quarnel {

// Whether text holds piece, as text.find(piece) != npos. Long texts are searched with the
// standard's Boyer-Moore-Horspool searcher: a piece rarely starts at every other byte, so most
// bytes are skipped.
inline bool textHolds(std::string_view text, std::string_view piece) {
    if (piece.size() > text.size()) return false;
    if (text.size() < 4096 || piece.size() < 3) return text.find(piece) != std::string_view::npos;
    const std::boyer_moore_horspool_searcher searcher(piece.begin(), piece.end());
    return std::search(text.begin(), text.end(), searcher) != text.end();
}

}  // namespace quarnel
