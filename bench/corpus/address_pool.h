#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/corpus/random_source.h"

namespace quarnel::bench {

// Makes realistic addresses one at a time: first.last, initials, names with digits, short
// role words like "info" or "hr", spread over a few thousand domains (drawn once, at
// construction) of which a few big providers take the largest share. The same address can
// come twice; callers that need distinct ones keep a set.
class AddressMaker {
public:
    explicit AddressMaker(RandomSource& random);

    std::string next(RandomSource& random) const;

private:
    std::vector<std::string> smallDomains_;
    WeightedIndex bigProvider_;
    WeightedIndex smallDomain_;
};

// A fixed number of distinct addresses from one AddressMaker. Every address starts and ends with a
// letter or digit and stands alone between non-address characters wherever a corpus places it.
class AddressPool {
public:
    AddressPool(std::size_t count, RandomSource& random);

    std::size_t size() const { return addresses_.size(); }
    const std::string& operator[](std::size_t i) const { return addresses_[i]; }
    // Total length of all addresses, for reports.
    std::size_t totalLength() const;

private:
    std::vector<std::string> addresses_;
};

// A display name that fits an address ("Anna Schmidt" for anna.schmidt@...), or a plausible
// one when the local part holds no name.
std::string displayNameFor(const std::string& address, RandomSource& random);

}  // namespace quarnel::bench
