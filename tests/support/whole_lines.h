#pragma once

#include <string>

#include "scan/read/line_reader.h"

namespace quarnel::testing {

// Lines whole, assembled from a reader's pieces: tests compare lines, where the scan reads
// pieces and never holds a line whole.
inline std::string readLine(LineReader& reader) {
    std::string line;
    LineReader::Piece piece;
    do {
        piece = reader.readPiece();
        line.append(piece.text);
    } while (!piece.endsLine);
    return line;
}

// Steps over the next line.
inline void skipLine(LineReader& reader) {
    while (!reader.readPiece().endsLine) {
    }
}

}  // namespace quarnel::testing
