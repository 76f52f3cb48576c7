/*
 * Each call digests its text afresh, replacing the previous size and hash.
 */
#include "tests/support/quiet_surface.h"

namespace quarnel::testing {

void QuietSurface::setResults(std::string_view text) {
    resultsBytes = text.size();
    resultsFnv = 0xCBF29CE484222325ULL;
    for (const char c : text) {
        // Without the cast, a negative char would sign-extend into the hash's high bits.
        resultsFnv ^= static_cast<unsigned char>(c);
        resultsFnv *= 0x100000001B3ULL;
    }
    if (keepCopy_) results = text;
}

}  // namespace quarnel::testing
