#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

namespace quarnel {

// Where text first holds piece, as text.find(piece). Long pieces in long texts are searched
// with the standard's Boyer-Moore-Horspool searcher, which skips up to a piece's length a step;
// others with find, which looks for the first character a vector at a time, two to ten times
// faster for pieces under a dozen characters unless their first character is common.
inline std::size_t textFind(std::string_view text, std::string_view piece) {
    if (piece.size() > text.size()) return std::string_view::npos;
    if (text.size() < 4096 || piece.size() < 12) return text.find(piece);
    const std::boyer_moore_horspool_searcher searcher(piece.begin(), piece.end());
    const auto found = std::search(text.begin(), text.end(), searcher);
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

inline bool textHolds(std::string_view text, std::string_view piece) {
    return textFind(text, piece) != std::string_view::npos;
}

}  // namespace quarnel
