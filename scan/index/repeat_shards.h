#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "scan/index/address_tries.h"
#include "scan/index/placed_addresses.h"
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
// The text once, at scale. A shard first copies its fresh addresses into a text of its own,
// where its tries read them by the offset of their "@": the fastest to look up. Once the
// shards' copies reach kCopied in all (each its share), a shard copies no more: its tries name
// each later address by number and read it where it lies, in the results text, whose bytes
// never move, once the run's thread has placed it there, and until then in a small text of
// the shard's own (two generations, each emptied once all it holds are placed). From then on
// a shard keeps an offset per address (about 2 bytes, RisingOffsets), not its characters:
//
//   fresh addresses  c0 c1 c2 | a0 a1 a2 a3 a4 a5    (names: offsets in the copy | numbers)
//   copied           c0 c1 c2                        (read in the shard's copy)
//   placed                      a0 a1 a2 a3          (read in the results text, by offset)
//   waiting                                 a4 a5    (read in the shard's small text)
//
// Once every copied address is placed too, the copy goes: the tries are given new names, the
// offset of each copied address's "@" in the results text (kept as they were placed) and the
// numbers counted on from past the last of those, and read the copied ones where the numbered
// placed ones lie. So at scale a shard holds no address's characters for long.
//
// Each answer is exact, whatever the lag: the tries hold every fresh address from its answer
// on, wherever it is read.
//
// Threads. Each shard is used by one thread at a time (an answerer, or the run's thread when no
// answerer serves), and placed() comes from the run's thread. An answerer reads the results
// text only under readResults(), and letGoOfResults() ends that for good before the text is
// emptied or changed otherwise.
class RepeatShards {
public:
    static constexpr std::uint32_t kNoShard = 0xFFFFFFFFu;
    // A generation of waiting addresses takes no more once it holds this much text and the other
    // one is empty; a shard waits with at most about twice this, plus what the run's thread
    // lags behind.
    static constexpr std::size_t kGeneration = std::size_t{1} << 18;
    // The shards' copies of their addresses at most, in all: below it a run holds the results
    // text about twice, and saves the lookup of each address's place.
    static constexpr std::size_t kCopied = std::size_t{256} << 20;

    // Smaller in tests, to reach the limit with a short text, to change generations often and
    // to stop copying early (or at once).
    struct Sizes {
        std::uint64_t limit = kMaxIndexedText;  // the longest results text a shard describes
        std::size_t generation = kGeneration;
        std::size_t copied = kCopied;
    };

    // shards > 0. The results text keeps its bytes where they are (bytesStay()) and is empty;
    // a shard answers nothing once the text is past sizes.limit.
    RepeatShards(std::size_t shards, const ResultsText& results);
    RepeatShards(std::size_t shards, const ResultsText& results, Sizes sizes);
    ~RepeatShards();
    RepeatShards(const RepeatShards&) = delete;
    RepeatShards& operator=(const RepeatShards&) = delete;

    std::size_t size() const { return shards_.size(); }

    // The shard of a cut candidate, or kNoShard.
    std::uint32_t shardOf(std::string_view address) const;

    // True when address occurs inside an earlier address of its shard; otherwise false, and the
    // run's thread places it next among the shard's. Empty once the results text is past what
    // the shard describes: then the results text answers. The shard's candidates come in their
    // order.
    std::optional<bool> repeat(std::uint32_t shard, std::string_view address);

    // The run's thread: the shard's next fresh address is now in the results text, ending at
    // end.
    void placed(std::uint32_t shard, std::uint64_t end);

    // The answerers' hold on the results text, for a slab's answers; gone() once let go of.
    std::shared_lock<std::shared_mutex> readResults() {
        return std::shared_lock<std::shared_mutex>(resultsLock_);
    }
    bool resultsGone() const { return resultsGone_; }
    // The run's thread, before the results text is emptied: waits for the answers in hand; no
    // answerer reads it again.
    void letGoOfResults();

    // Gives the shard's memory back; it is not asked again.
    void drop(std::uint32_t shard);

private:
    struct Shard;

    bool repeatInCopy(Shard& own, std::string_view address, std::string_view left,
                      std::string_view right);
    bool repeatInPlace(Shard& own, std::string_view address, std::string_view left,
                       std::string_view right);
    void takePlaced(Shard& own);
    void dropCopy(Shard& own);

    std::vector<std::unique_ptr<Shard>> shards_;
    std::size_t generation_;
    std::size_t copiedByShard_;
    std::shared_mutex resultsLock_;
    bool resultsGone_ = false;  // written under resultsLock_ held alone
};

}  // namespace quarnel
