#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace quarnel {

// A list of 32-bit offsets into one text, read by their index, for offsets that rise slowly:
// the "@" of each address a repeat shard placed, a few dozen characters apart.
//
// The offsets go in groups of kGroup, each kept as its distance from the group's first, in 16
// bits: about 2 bytes an offset where a plain list takes 4. A distance that does not fit (after
// an address of 64 KiB, or an offset that falls) is kept whole beside them; one needs 64 KiB of
// text before it, so they are few, whatever the text.
class RisingOffsets {
public:
    static constexpr std::size_t kGroup = 32;

    void push_back(std::uint32_t offset) {
        const std::size_t i = low_.size();
        if (i % kGroup == 0) firsts_.push_back(offset);
        const std::uint32_t distance = offset - firsts_.back();  // modulo 2^32 where it falls
        if (distance >= kWhole) {
            low_.push_back(kWhole);
            whole_.emplace(i, offset);
        } else {
            low_.push_back(static_cast<std::uint16_t>(distance));
        }
    }

    std::uint32_t operator[](std::size_t i) const {
        const std::uint16_t low = low_[i];
        return low != kWhole ? firsts_[i / kGroup] + low : whole_.at(i);
    }

    std::size_t size() const { return low_.size(); }

    std::size_t bytes() const {
        return low_.size() * sizeof(std::uint16_t) + firsts_.size() * sizeof(std::uint32_t) +
               whole_.size() * (sizeof(std::size_t) + sizeof(std::uint32_t));
    }

private:
    static constexpr std::uint16_t kWhole = 0xFFFF;  // the offset is in whole_

    // Deques, so that growing never copies what they hold.
    std::deque<std::uint16_t> low_;
    std::deque<std::uint32_t> firsts_;
    std::unordered_map<std::size_t, std::uint32_t> whole_;
};

}  // namespace quarnel
