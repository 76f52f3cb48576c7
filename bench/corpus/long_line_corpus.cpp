/*
 * Writes one JSON array of records with no line break between them, so that the corpus forms a
 * single very long line.
 */
#include <string>

#include "bench/corpus/address_picker.h"
#include "bench/corpus/address_pool.h"
#include "bench/corpus/corpus_kinds.h"
#include "bench/corpus/text_pieces.h"

namespace quarnel::bench {

CorpusContent writeLongLineCorpus(const CorpusRequest& request, RandomSource& random,
                                  CorpusOutput& out) {
    const AddressPool pool(request.distinctAddresses, random);
    AddressPicker picker(pool, request.targetBytes);
    CorpusContent content{0, pool.size(), pool.totalLength()};

    out.write("[");
    std::string record;
    // Both conditions have to be met: past the target size the loop goes on until the picker has
    // brought in every address, so a small size with many addresses overshoots.
    for (std::uint64_t id = 1; out.bytes() < request.targetBytes || !picker.allIntroduced(); ++id) {
        record.clear();
        if (id > 1) record += ',';
        record += "{\"id\":" + std::to_string(id);
        // The size test comes first and keeps the picker from being asked for an address when the
        // pool is empty.
        if (pool.size() > 0 && random.chance(0.8)) {
            const std::string& address = picker.next(random, out.bytes());
            ++content.addressOccurrences;
            record += ",\"name\":\"" + displayNameFor(address, random) + "\",\"email\":\"" +
                      address + "\"";
        }
        record += ",\"note\":\"";
        appendWords(record, random,
                    record.size() + static_cast<std::size_t>(random.between(20, 160)));
        record += "\"}";
        out.write(record);
    }
    out.writeLine("]");
    return content;
}

}  // namespace quarnel::bench
