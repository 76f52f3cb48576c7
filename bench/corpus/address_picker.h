#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/corpus/address_pool.h"
#include "bench/corpus/random_source.h"

namespace quarnel::bench {

// Chooses which address a corpus writes next. New addresses come in step with the bytes
// written, so every address of the pool appears and the distinct count grows through the
// whole file as it does in an archive; the other picks repeat addresses already seen,
// the earliest (the regulars) most often.
class AddressPicker {
public:
    AddressPicker(const AddressPool& pool, std::uint64_t targetBytes)
        : pool_(pool), targetBytes_(targetBytes) {}

    // Past the target size every pick is a new address until all have appeared.
    const std::string& next(RandomSource& random, std::uint64_t bytesWritten) {
        const double progress =
            std::min(1.0, static_cast<double>(bytesWritten) / static_cast<double>(targetBytes_));
        const auto due = static_cast<std::size_t>(std::ceil(progress * pool_.size())) + lead();
        if (introduced_ < due && introduced_ < pool_.size()) {
            return pool_[introduced_++];
        }
        const double u = random.unit();
        return pool_[static_cast<std::size_t>(u * u * static_cast<double>(introduced_))];
    }

    // A writer goes on past its target size until this holds.
    bool allIntroduced() const { return introduced_ == pool_.size(); }

private:
    // Addresses allowed ahead of the schedule, so the first lines do not repeat a handful.
    std::size_t lead() const { return pool_.size() / 200 + 16; }

    const AddressPool& pool_;
    std::uint64_t targetBytes_;
    std::size_t introduced_ = 0;
};

}  // namespace quarnel::bench
