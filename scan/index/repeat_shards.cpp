#include "scan/index/repeat_shards.h"

#include <algorithm>

#include "scan/index/hashing.h"

namespace quarnel {

RepeatShards::RepeatShards(std::size_t shards) {
    shards_.reserve(shards);
    for (std::size_t i = 0; i < shards; ++i) shards_.push_back(std::make_unique<ResultsText>());
}

std::uint32_t RepeatShards::shardOf(std::string_view address) const {
    // A loop, not find(): a call into the C library per candidate of a few dozen characters
    // cost the reader thread more than the search.
    const std::size_t at =
        static_cast<std::size_t>(std::find(address.begin(), address.end(), '@') - address.begin());
    if (at == 0 || at >= address.size() - 1) return kNoShard;
    // Pairs are hashed, not taken in turn: a few pairs ("n@g" of a webmail domain) carry much
    // of a real list, and neighbouring pairs would crowd one shard.
    const std::uint64_t pair = (std::uint64_t{static_cast<unsigned char>(address[at - 1])} << 8) |
                               static_cast<unsigned char>(address[at + 1]);
    return static_cast<std::uint32_t>((hashing::spread(pair) >> 32) % shards_.size());
}

bool RepeatShards::repeat(std::uint32_t shard, std::string_view address) {
    ResultsText& own = *shards_[shard];
    if (own.contains(address)) return true;
    own.add(address, ",");
    return false;
}

}  // namespace quarnel
