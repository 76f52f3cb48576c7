#pragma once

#include <cstddef>
#include <string_view>

#include "scan/address_chars.h"

namespace quarnel {

// Runs of address characters in a results text: an address, or a part of one, lies inside one
// run, as no separator holds an address character.

// Where the run that reaches up to place begins: place itself when text[place - 1] is no
// address character.
inline std::size_t runBegin(std::string_view text, std::size_t place) {
    while (place > 0 && isAddressChar(text[place - 1])) --place;
    return place;
}

// Where the run that holds text[place] ends: place itself when it is no address character.
inline std::size_t runEnd(std::string_view text, std::size_t place) {
    while (place < text.size() && isAddressChar(text[place])) ++place;
    return place;
}

// The two sides of the address whose "@" is at text[at].
inline std::string_view localOf(std::string_view text, std::size_t at) {
    const std::size_t begin = runBegin(text, at);
    return text.substr(begin, at - begin);
}
inline std::string_view domainOf(std::string_view text, std::size_t at) {
    return text.substr(at + 1, runEnd(text, at + 1) - at - 1);
}

// The first run in text[from, end), as [begin, end); empty at end.
struct Run {
    std::size_t begin;
    std::size_t end;
};

inline Run nextRun(std::string_view text, std::size_t from, std::size_t end) {
    while (from < end && !isAddressChar(text[from])) ++from;
    return {from, runEnd(text.substr(0, end), from)};
}

}  // namespace quarnel
