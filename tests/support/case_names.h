#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel::testing {

// A name for a case of a parameterised test that GoogleTest accepts and that stays the same
// from build to build: the case's place in its table, then its text with every run of
// characters other than ASCII letters and digits written as one "_", cut at 40 characters.
inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = (index < 10 ? "0" : "") + std::to_string(index) + "_";
    const std::size_t limit = name.size() + 40;
    for (const char c : text) {
        if (name.size() >= limit) break;
        const bool kept =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (kept) {
            name += c;
        } else if (name.back() != '_') {
            name += '_';
        }
    }
    if (name.back() == '_') name.pop_back();
    return name;
}

}  // namespace quarnel::testing
