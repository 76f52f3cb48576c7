#pragma once

namespace quarnel {

// A line ends at LF, at CR LF or at a lone CR: in the files scanned and in the results text
// the window shows alike.
constexpr bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// The bytes of the line break that starts at text[at]: two for CR LF, one otherwise. Text is
// any view of bytes with size() and [] (std::string_view, QByteArrayView).
template <typename Text, typename Index>
constexpr Index lineBreakSize(const Text& text, Index at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

}  // namespace quarnel
