#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus/random_source.h"

namespace quarnel::bench {

// Hundreds of given and family names, lower case, each once.
const std::vector<std::string>& givenNames();
const std::vector<std::string>& familyNames();

// "John M Smith" for john.m.smith@..., "Smith John" for smith.john@...; a random name when the
// local part holds fewer than two words or starts with an initial.
std::string displayNameOf(const std::string& address, RandomSource& random);

// The domains of a large dump: half of the addresses at sixteen webmail providers, the other
// half at 58,000 company domains (drawn once, at construction) of which a few large ones take
// a good share.
class NameDomains {
public:
    explicit NameDomains(RandomSource& random);

    // Sets webmail when the domain is a provider's.
    std::string_view draw(RandomSource& random, bool& webmail) const;

private:
    std::vector<std::string> companies_;
    WeightedIndex webmail_;
    WeightedIndex company_;
};

// Addresses of people as real dumps hold them: first.last, flast, f.last, first_last,
// last.first, first.m.last, the bare first or last name, names with two digits or a year of
// birth, and a few role words at companies. Webmail local parts carry digits more often. At one
// domain some local parts end others ("smith" after "john.smith", "n.smith", "anna12" after
// "hanna12"), as happens in real data. Names repeat; DistinctAddresses drops the repeats.
class NameAddressMaker {
public:
    explicit NameAddressMaker(RandomSource& random);
    std::string operator()(RandomSource& random) const;

private:
    NameDomains domains_;
    WeightedIndex webmailShapes_;
    WeightedIndex companyShapes_;
};

// Addresses whose local parts end in an id of their own, as exports of account systems hold
// them: "anna.k.8f3k2q@...", "jsmith_0c91xz@...". No two ids are the same, so no address ends
// another one's local part.
class IdAddressMaker {
public:
    static constexpr std::size_t kIdLength = 6;

    explicit IdAddressMaker(RandomSource& random);
    std::string operator()(RandomSource& random);

    // The address with its id and the separator before it taken out, for a display name.
    static std::string withoutId(const std::string& address);

private:
    static std::string idOf(std::uint64_t n);

    NameDomains domains_;
    std::uint64_t next_ = 0;
};

}  // namespace quarnel::bench
