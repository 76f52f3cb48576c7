#include "scan/index/repeat_shards.h"

#include "scan/index/hashing.h"

namespace quarnel {

RepeatShards::RepeatShards(std::size_t shards) {
    shards_.reserve(shards);
    for (std::size_t i = 0; i < shards; ++i) shards_.push_back(std::make_unique<ResultsText>());
}

std::uint32_t RepeatShards::shardOf(std::string_view address) const {
    const std::size_t at = address.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == address.size()) return kNoShard;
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
