#pragma once

#include <cstddef>
#include <cstdint>

#include "bench/corpus/corpus_output.h"
#include "bench/corpus/random_source.h"

namespace quarnel::bench {

struct CorpusRequest {
    std::uint64_t targetBytes = 0;
    std::size_t distinctAddresses = 0;
};

// What a writer put into the file besides bytes and lines (CorpusOutput counts those).
struct CorpusContent {
    std::uint64_t addressOccurrences = 0;
    std::size_t distinctAddresses = 0;
    std::uint64_t distinctAddressChars = 0;
    // Addresses that the last-dot cut leaves as pieces without "@".
    std::uint64_t piecesWithoutAt = 0;
};

// Web pages as a site dump holds them: lines of 60 to 200 bytes of markup, one in twenty
// holding an address (mailto links, contact cells, JSON fields), a few "@" that are no
// address (style rules, handles), and some pages with CR LF line ends.
CorpusContent writeWebCorpus(const CorpusRequest& request, RandomSource& random, CorpusOutput& out);

// A mail archive in mbox form: headers with many recipients, quoted replies, signatures;
// every address of the pool appears at least once.
CorpusContent writeDenseCorpus(const CorpusRequest& request, RandomSource& random,
                               CorpusOutput& out);

// Markup lines as in writeWebCorpus with no "@" anywhere, LF line ends.
CorpusContent writeNoAtCorpus(const CorpusRequest& request, RandomSource& random,
                              CorpusOutput& out);

// One single line: a minified export of contact records with addresses in it, ended by LF.
CorpusContent writeLongLineCorpus(const CorpusRequest& request, RandomSource& random,
                                  CorpusOutput& out);

// An address dump: millions of distinct addresses, most written once, in CSV exports
// (id,name,email,city), To:/Cc: header lines with quoted display names and bare lists, some
// lines holding several.
CorpusContent writeDumpCorpus(const CorpusRequest& request, RandomSource& random,
                              CorpusOutput& out);

// A dump as writeDumpCorpus writes it, of realistic names: hundreds of given and family names
// combined as people and companies do (first.last, flast, f.last, first_last, last.first,
// first12, first.last1987, ...), half at sixteen webmail providers and half at 58,000 company
// domains, so that at one domain some local parts end others ("smith" after "john.smith").
CorpusContent writeNamesCorpus(const CorpusRequest& request, RandomSource& random,
                               CorpusOutput& out);

// A dump whose local parts end in unique ids ("anna.k.8f3k2q@..."), most written once.
CorpusContent writeIdsCorpus(const CorpusRequest& request, RandomSource& random, CorpusOutput& out);

// writeIdsCorpus with one line like "Contact: J7QX2M8KLA.admin@intranet" after every 1,000
// address lines: addresses the last-dot cut leaves as pieces without "@". Without these lines
// the file is, byte for byte, the ids corpus of the same seed and arguments.
CorpusContent writeIntranetCorpus(const CorpusRequest& request, RandomSource& random,
                                  CorpusOutput& out);

}  // namespace quarnel::bench
