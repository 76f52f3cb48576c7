#pragma once
// How the fuzz target of the index of pieces without "@" drives it: the text it grows and the
// pieces it asks, each answer checked against a plain search.
//
// The input (after the byte each target reads its sizes from) grows a text of runs parted by
// ',' a line at a time ('\n' ends a line), and after each line the index takes in a budget
// drawn from the line; after the last line, and after a line that took the text half as far
// again as (and at least 64 bytes past) the last asking, it is asked every piece of address
// characters cut from the text near its end at the given lengths, and the same pieces with one
// character changed. The text may hold any byte.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "scan/address_chars.h"

namespace quarnel::fuzzing {

template <typename Index>
void checkPiece(Index& index, std::string_view text, std::string_view piece) {
    // The index is asked only pieces of address characters.
    if (piece.empty() || !std::all_of(piece.begin(), piece.end(), isAddressChar)) return;
    const bool plain = text.find(piece) != std::string_view::npos;
    if (index.contains(text, piece) != plain) {
        std::fprintf(stderr, "MISMATCH: [%.*s] in [%.*s]: plain %d\n",
                     static_cast<int>(piece.size()), piece.data(), static_cast<int>(text.size()),
                     text.data(), plain);
        std::abort();
    }
}

template <typename Index>
void drivePieceIndex(Index& index, std::string_view input,
                     std::initializer_list<std::size_t> lengths) {
    std::string text;
    std::string changed;
    std::size_t pos = 0;
    std::size_t asked = 0;  // the text's size when pieces were last asked
    while (pos < input.size()) {
        std::size_t end = input.find('\n', pos);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(pos, end - pos);
        pos = end + 1;
        if (!text.empty()) text += ',';
        for (const char c : line) text += (c == '\r' || c == '\n') ? ',' : c;
        index.advance(text, line.empty() ? 0 : static_cast<unsigned char>(line[0]) * 4);
        // Asked after the last line, and after any line that took the text half as far again
        // as (and at least 64 bytes past) where the last asking was: a run of short lines is
        // not asked about the same tail again and again, and a long text is asked a few times.
        if (pos < input.size() && text.size() < asked + std::max<std::size_t>(64, asked / 2)) {
            continue;
        }
        asked = text.size();
        const std::size_t from = text.size() > 12 ? text.size() - 12 : 0;
        for (std::size_t begin = from; begin < text.size(); ++begin) {
            // Lengths past the text's end all give the same piece: it is asked once.
            for (const std::size_t length : lengths) {
                const std::string_view piece = std::string_view(text).substr(begin, length);
                checkPiece(index, text, piece);
                changed.assign(piece);
                changed[piece.size() / 2] = piece[piece.size() / 2] == 'a' ? 'b' : 'a';
                checkPiece(index, text, changed);
                if (piece.size() < length) break;
            }
        }
    }
}

}  // namespace quarnel::fuzzing
