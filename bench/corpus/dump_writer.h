#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bench/corpus/corpus_kinds.h"
#include "bench/corpus/corpus_output.h"
#include "bench/corpus/distinct_addresses.h"
#include "bench/corpus/random_source.h"

namespace quarnel::bench {

// Lines set between a dump's own ones. They must draw from a random source of their own, so
// that the dump's own lines are the same bytes with or without them.
class DumpAsides {
public:
    virtual ~DumpAsides() = default;
    // Called after every line of the dump that holds an address; writes any lines of its own
    // and adds what they hold to content (occurrences, distinct addresses, pieces).
    virtual void afterAddressLine(CorpusOutput& out, CorpusContent& content) = 0;
};

struct DumpParts {
    // Where new addresses come from; request.distinctAddresses of them appear in all.
    DistinctAddresses& addresses;
    // The display name written beside an address in CSV rows and header lines.
    std::function<std::string(const std::string& address, RandomSource&)> displayName;
    DumpAsides* asides = nullptr;
};

// An address dump of request.targetBytes, the asides not counted, made of blocks as pasted
// from several exports: CSV rows (id,name,email,city), To:/Cc: header lines with quoted display
// names and bare lists, some lines holding several addresses. New addresses come in step with
// the bytes written, the other picks repeat earlier ones.
CorpusContent writeDump(const CorpusRequest& request, RandomSource& random, CorpusOutput& out,
                        const DumpParts& parts);

}  // namespace quarnel::bench
