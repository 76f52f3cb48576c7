#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus/address_pool.h"
#include "bench/corpus/random_source.h"

namespace quarnel::bench {

// Distinct realistic addresses made one at a time, for corpora with millions of them: the
// addresses lie end to end in one buffer and the set that keeps them distinct holds an index
// and a hash fingerprint in 8 bytes, so 5.5 million take about 250 MB where strings in a hash
// set took a gigabyte.
class DistinctAddresses {
public:
    // Makes one address; it may repeat an earlier one, which is then dropped and made again.
    using Maker = std::function<std::string(RandomSource&)>;

    // Addresses of an AddressMaker drawn from random.
    DistinctAddresses(RandomSource& random, std::size_t expectedCount);
    DistinctAddresses(Maker maker, std::size_t expectedCount);

    // Makes an address unlike every earlier one and keeps it; the view stays valid until the
    // next call.
    std::string_view makeNew(RandomSource& random);

    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const;
    std::uint64_t totalLength() const { return chars_.size(); }
    // Addresses made and dropped as repeats, for reports.
    std::uint64_t repeatsDropped() const { return repeatsDropped_; }

private:
    // Adds the address at the end of chars_ unless it is already kept; true when added.
    bool keepIfNew(std::size_t begin);
    std::size_t slotOf(std::string_view address, std::uint64_t hash) const;
    void grow();

    Maker maker_;
    std::string chars_;
    std::vector<std::uint64_t> ends_;
    // Open addressing with linear probing, at most two thirds full: the high half of an
    // address's hash above its index + 1, so most probes need not read the address; 0 for an
    // empty slot.
    std::vector<std::uint64_t> slots_;
    std::uint64_t repeatsDropped_ = 0;
};

}  // namespace quarnel::bench
