#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "scan/index/results_text.h"

namespace quarnel {

// The repeat test of a run's candidates, answered ahead of the run's thread by threads of
// their own, each alone on its shard.
//
// Why the answers can be computed ahead. The results text is the accepted addresses joined by
// a separator that holds no address character, and a cut candidate is made of address
// characters only: so it occurs in the text exactly when it occurs inside one accepted
// address. A candidate judged a repeat occurs inside an accepted one, and "occurs inside" is
// transitive; so a candidate is a repeat exactly when it occurs inside some earlier candidate
// that reached the test, whatever the answers for those were. Each answer depends on the
// candidates before it alone, never on the answers before it. That holds while the results
// text grows by the run's own appends only: a start inside the run (a click while it pumps
// events) empties the text, and from then on the run's thread asks the text itself.
//
// Why shards. A piece L@R (neither side empty, one "@") lies inside an address X@Y exactly
// when X ends with L and Y begins with R; so X ends with L's last character and Y begins with
// R's first. Shards are picked by that pair of characters: every address a piece can lie in
// is in the piece's own shard, and a shard answers its candidates in their order without
// looking at any other. A piece without "@", or ending at it, may lie inside any address:
// it has no shard (kNoShard) and is asked of the results text on the run's thread. None of
// those is an address of the form X@Y, so no shard misses one it needs.
//
// A shard is a ResultsText of its own addresses: each answer is exact, whatever its index.
class RepeatShards {
public:
    static constexpr std::uint32_t kNoShard = 0xFFFFFFFFu;

    // shards > 0.
    explicit RepeatShards(std::size_t shards);

    std::size_t size() const { return shards_.size(); }

    // The shard of a cut candidate, or kNoShard.
    std::uint32_t shardOf(std::string_view address) const;

    // True when address occurs inside an earlier address of its shard; otherwise it becomes
    // one. The shard's candidates must come in their order, from one thread at a time.
    bool repeat(std::uint32_t shard, std::string_view address);

    // Gives the shard's memory back; it is not asked again.
    void drop(std::uint32_t shard) { shards_[shard].reset(); }

private:
    std::vector<std::unique_ptr<ResultsText>> shards_;
};

}  // namespace quarnel
