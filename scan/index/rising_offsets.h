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
// bits, a group to a cache line: about 2 bytes an offset where a plain list takes 4. A distance
// that does not fit (after an address of 64 KiB, or an offset that falls) is kept whole beside
// them; one needs 64 KiB of text before it, so they are few, whatever the text.
class RisingOffsets {
public:
    static constexpr std::size_t kGroup = 30;

    void push_back(std::uint32_t offset) {
        const std::size_t i = size_++;
        if (i % kGroup == 0) groups_.push_back({offset, {}});
        Group& group = groups_.back();
        const std::uint32_t distance = offset - group.first;  // modulo 2^32 where it falls
        if (distance >= kWhole) {
            group.distance[i % kGroup] = kWhole;
            whole_.emplace(i, offset);
        } else {
            group.distance[i % kGroup] = static_cast<std::uint16_t>(distance);
        }
    }

    std::uint32_t operator[](std::size_t i) const {
        const Group& group = groups_[i / kGroup];
        const std::uint16_t distance = group.distance[i % kGroup];
        return distance != kWhole ? group.first + distance : whole_.at(i);
    }

    std::size_t size() const { return size_; }

    std::size_t bytes() const {
        return groups_.size() * sizeof(Group) +
               whole_.size() * (sizeof(std::size_t) + sizeof(std::uint32_t));
    }

private:
    static constexpr std::uint16_t kWhole = 0xFFFF;  // the offset is in whole_

    // A group fills one cache line, so that reading an offset waits for one line.
    struct alignas(64) Group {
        std::uint32_t first;
        std::uint16_t distance[kGroup];
    };
    static_assert(sizeof(Group) == 64);

    // A deque, so that growing never copies what it holds.
    std::deque<Group> groups_;
    std::size_t size_ = 0;
    std::unordered_map<std::size_t, std::uint32_t> whole_;
};

}  // namespace quarnel
