#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quarnel {

// Blank means only spaces (code 32), wherever a text is judged: a scan entry, the results.
// Tabs and other white space are text; a path may hold them.

// How many spaces the text begins with.
constexpr std::size_t leadingSpaces(std::string_view text) {
    return std::min(text.find_first_not_of(' '), text.size());
}

constexpr bool isBlank(std::string_view text) {
    return leadingSpaces(text) == text.size();
}

// The text without the spaces at either end.
constexpr std::string_view trimSpaces(std::string_view text) {
    if (isBlank(text)) return {};
    const std::size_t first = leadingSpaces(text);
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace quarnel
