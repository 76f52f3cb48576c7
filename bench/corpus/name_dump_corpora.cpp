// The dumps of names and of ids, and the ids dump with intranet addresses set between its
// lines.
#include <string>
#include <vector>

#include "bench/corpus/corpus_kinds.h"
#include "bench/corpus/distinct_addresses.h"
#include "bench/corpus/dump_writer.h"
#include "bench/corpus/name_addresses.h"

namespace quarnel::bench {
namespace {

std::string idDisplayName(const std::string& address, RandomSource& random) {
    return displayNameOf(IdAddressMaker::withoutId(address), random);
}

// After every thousandth address line, one line with an address of the kind intranets, test
// hosts and mail hubs use ("J7QX2M8KLA.admin@intranet", "j.7KQ2XM0PLA.doe@localhost"): four or
// more characters follow its last dot, so the recognition cuts it to the piece before that
// dot, which holds no "@". Nearly every piece holds a random id of ten capitals and digits,
// found nowhere else in the file; a few are plain names ("anna" of anna.smith@intranet), found
// everywhere.
class IntranetLines final : public DumpAsides {
public:
    explicit IntranetLines(RandomSource random) : random_(random) {}

    void afterAddressLine(CorpusOutput& out, CorpusContent& content) override {
        if (++addressLines_ % kEvery != 0) return;
        const std::string& first = random_.pick(givenNames());
        const std::string& last = random_.pick(familyNames());
        const std::string id = makeId();
        const std::string host = random_.pick(kHosts);
        std::string line = random_.pick(kLabels);
        const double form = random_.unit();
        if (form < 0.40) {
            line += id + "." + random_.pick(kRoles) + "@" + host;
        } else if (form < 0.60) {
            line += id + "." + first + "." + last + "@" + host;
        } else if (form < 0.75) {
            line += first.substr(0, 1) + "." + id + "." + last + "@" + host;
        } else if (form < 0.90) {
            line += random_.pick(kRoles) + "." + id + ".ops@" + host;
        } else if (form < 0.95) {
            line += first + "." + last + "@" + host;
        } else {
            line += first.substr(0, 1) + "." + last + "@" + host;
        }
        out.writeLine(line);
        ++content.addressOccurrences;
        ++content.piecesWithoutAt;
    }

private:
    static constexpr std::uint64_t kEvery = 1000;
    inline static const std::vector<std::string> kLabels = {
        "Contact: ", "Owner: ", "Reply-To: ", "Maintainer: "};
    inline static const std::vector<std::string> kHosts = {"intranet", "localhost", "mailhub",
                                                           "corp",     "devbox",    "fileserver"};
    inline static const std::vector<std::string> kRoles = {"admin", "ops",   "backup", "helpdesk",
                                                           "root",  "build", "noc"};

    std::string makeId() {
        static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string id(10, ' ');
        for (char& c : id) c = kChars[random_.below(sizeof kChars - 1)];
        return id;
    }

    RandomSource random_;
    std::uint64_t addressLines_ = 0;
};

}  // namespace

CorpusContent writeNamesCorpus(const CorpusRequest& request, RandomSource& random,
                               CorpusOutput& out) {
    DistinctAddresses addresses(NameAddressMaker(random), request.distinctAddresses);
    return writeDump(request, random, out, {addresses, displayNameOf});
}

CorpusContent writeIdsCorpus(const CorpusRequest& request, RandomSource& random,
                             CorpusOutput& out) {
    DistinctAddresses addresses(IdAddressMaker(random), request.distinctAddresses);
    return writeDump(request, random, out, {addresses, idDisplayName});
}

CorpusContent writeIntranetCorpus(const CorpusRequest& request, RandomSource& random,
                                  CorpusOutput& out) {
    // The lines between draw from a source of their own, seeded from a copy of the dump's, so
    // the dump's own bytes are those of writeIdsCorpus with the same seed.
    RandomSource copy = random;
    IntranetLines intranet(RandomSource(copy.next() ^ 0x6A09E667F3BCC908ULL));
    DistinctAddresses addresses(IdAddressMaker(random), request.distinctAddresses);
    return writeDump(request, random, out, {addresses, idDisplayName, &intranet});
}

}  // namespace quarnel::bench
