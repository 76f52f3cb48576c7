/*
 * Writes markup lines with drawn lengths of 60 to 200 bytes until targetBytes is reached, so the
 * last line may run past it.
 */
#include "bench/corpus/corpus_kinds.h"
#include "bench/corpus/text_pieces.h"

namespace quarnel::bench {

CorpusContent writeNoAtCorpus(const CorpusRequest& request, RandomSource& random,
                              CorpusOutput& out) {
    while (out.bytes() < request.targetBytes) {
        out.writeLine(markupLine(random, static_cast<std::size_t>(random.between(60, 200))));
    }
    return {};
}

}  // namespace quarnel::bench
