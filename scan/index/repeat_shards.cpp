#include "scan/index/repeat_shards.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <string>

#include "scan/index/growing_text.h"
#include "scan/index/hashing.h"
#include "scan/index/rising_offsets.h"

namespace quarnel {
namespace {

// Addresses the run's thread has not placed yet, numbered from first on, read in text.
struct Waiting {
    std::string text;
    std::size_t first = 0;
    std::vector<std::uint32_t> at;     // of each "@" in text
    std::vector<std::uint32_t> right;  // the characters after each "@"

    bool holds(std::size_t name) const { return name - first < at.size(); }
    std::size_t end() const { return first + at.size(); }
    void clear() {
        text.clear();
        at.clear();
        right.clear();
    }
};

}  // namespace

struct RepeatShards::Shard final : AddressText::Map {
    // Every fresh address: named by the offset of its "@" in copy while copying, then by
    // firstNumbered plus its number counted from the first not copied.
    AddressTries tries;
    GrowingText copy;
    bool copying = true;
    std::uint32_t firstNumbered = 0;
    std::size_t copiedFresh = 0;  // fresh addresses copied
    std::size_t fresh = 0;        // fresh addresses so far
    // Fresh addresses below taken are placed: their "@" is at copiedAt (those copied, until the
    // copy goes) or placedAt (the others) in the results text, which is seen up to textSeen.
    // The others wait in one of the generations. Once every copied address is placed, the copy
    // goes: the tries name the copied ones by the offset of their "@" in the results text.
    RisingOffsets copiedAt;
    RisingOffsets placedAt;
    // The characters after the "@" of each copied address not yet taken, from taken on.
    std::vector<std::uint32_t> copiedRight;
    std::size_t nextTake = 0;  // the copy's size at which its placed addresses are next taken
    bool copyDecided = false;  // whether the copy went, or stays for good
    bool copyGone = false;
    std::size_t taken = 0;
    std::size_t textSeen = 0;
    std::array<Waiting, 2> waiting;
    std::size_t current = 0;
    bool describes = true;
    const char* results;  // the results text's first byte, which stays where it is
    PlacedAddresses placed;

    Shard(const char* resultsText, std::uint64_t limit) : results(resultsText), placed(limit) {
        placed.keepFrom(0);
    }

    AddressText::At locate(std::uint32_t name) const override {
        if (name < firstNumbered) {
            if (copyGone) return {std::string_view(results, textSeen), name};
            return {copy.view(), name};
        }
        const std::size_t i = name - firstNumbered + copiedFresh;
        if (i < taken) return {std::string_view(results, textSeen), placedAt[i - copiedFresh]};
        const Waiting& in = waitingOf(i);
        return {in.text, in.at[i - in.first]};
    }
    const Waiting& waitingOf(std::size_t i) const {
        return waiting[waiting[current].holds(i) ? current : 1 - current];
    }
};

RepeatShards::RepeatShards(std::size_t shards, const ResultsText& results)
    : RepeatShards(shards, results, Sizes{}) {}

RepeatShards::~RepeatShards() = default;

void RepeatShards::drop(std::uint32_t shard) {
    shards_[shard].reset();
}

RepeatShards::RepeatShards(std::size_t shards, const ResultsText& results, Sizes sizes)
    : generation_(sizes.generation), copiedByShard_(sizes.copied / shards) {
    shards_.reserve(shards);
    for (std::size_t i = 0; i < shards; ++i)
        shards_.push_back(std::make_unique<Shard>(results.text().data(), sizes.limit));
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

std::optional<bool> RepeatShards::repeat(std::uint32_t shard, std::string_view address) {
    Shard& own = *shards_[shard];
    if (!own.describes) return std::nullopt;
    const auto at =
        static_cast<std::size_t>(std::find(address.begin(), address.end(), '@') - address.begin());
    const std::string_view left = address.substr(0, at);
    const std::string_view right = address.substr(at + 1);
    // A candidate holds one "@" (shardOf); one with two lies in no address.
    if (std::find(right.begin(), right.end(), '@') != right.end()) return false;
    return own.copying ? repeatInCopy(own, address, left, right)
                       : repeatInPlace(own, address, left, right);
}

bool RepeatShards::repeatInCopy(Shard& own, std::string_view address, std::string_view left,
                                std::string_view right) {
    if (own.tries.contains(AddressText(own.copy.view()), left, right)) return true;
    // Fresh: copied, and taken into the tries at once, with the walk just made.
    if (own.copy.size() != 0) own.copy.append(",");
    const std::size_t name = own.copy.size() + left.size();
    own.copy.append(address);
    own.tries.add(AddressText(own.copy.view()), static_cast<std::uint32_t>(name));
    own.copiedRight.push_back(static_cast<std::uint32_t>(right.size()));
    ++own.fresh;
    if (own.tries.full()) own.describes = false;  // the results text answers
    // The later addresses are numbered past every offset in the copy.
    if (own.copy.size() >= copiedByShard_) {
        own.copying = false;
        own.firstNumbered = static_cast<std::uint32_t>(own.copy.size() + 1);
        own.copiedFresh = own.fresh;
    }
    // Where the copied addresses lie in the results text is taken now and then, so that the
    // ends placed meanwhile are not all held.
    if (own.copy.size() >= own.nextTake) {
        own.nextTake = own.copy.size() + generation_;
        takePlaced(own);
    }
    return false;
}

bool RepeatShards::repeatInPlace(Shard& own, std::string_view address, std::string_view left,
                                 std::string_view right) {
    const AddressText text(own);
    if (own.tries.contains(text, left, right)) return true;
    // Fresh: it waits to be placed, and the tries take it in at once, with the walk just made.
    // What was placed is taken only once a generation is full: asking for it at every answer
    // would read a line the run's thread writes.
    Waiting* into = &own.waiting[own.current];
    if (into->text.size() >= generation_) {
        takePlaced(own);
        Waiting& other = own.waiting[1 - own.current];
        if (other.at.empty()) {
            own.current = 1 - own.current;
            into = &other;
        }
    }
    if (into->at.empty()) into->first = own.fresh;
    if (!into->text.empty()) into->text += ',';
    into->at.push_back(static_cast<std::uint32_t>(into->text.size() + left.size()));
    into->right.push_back(static_cast<std::uint32_t>(right.size()));
    into->text += address;
    const std::size_t number = own.fresh++ - own.copiedFresh;
    // Past what the tries or the names can number, the results text answers.
    if (number >= kNoShard - own.firstNumbered) {
        own.describes = false;
        return false;
    }
    own.tries.add(text, static_cast<std::uint32_t>(own.firstNumbered + number));
    if (own.tries.full()) own.describes = false;
    return false;
}

void RepeatShards::placed(std::uint32_t shard, std::uint64_t end) {
    shards_[shard]->placed.place(end);
}

void RepeatShards::letGoOfResults() {
    const std::unique_lock<std::shared_mutex> alone(resultsLock_);
    resultsGone_ = true;
}

// Takes where the addresses placed since lie in the results text, and empties a generation of
// waiting ones once all it holds are placed.
void RepeatShards::takePlaced(Shard& own) {
    if (!own.describes) return;
    const std::size_t placed = own.placed.placed();
    if (own.placed.full()) {
        own.describes = false;
        return;
    }
    if (placed == own.taken) return;
    own.textSeen = own.placed.end(placed - 1);
    // Each "@" from the address's end, by the characters after it: the results text is not
    // read here.
    std::size_t i = own.taken;
    for (; i < placed && (own.copying || i < own.copiedFresh); ++i) {
        own.copiedAt.push_back(own.placed.end(i) - own.copiedRight[i - own.taken] - 1);
    }
    own.copiedRight.erase(own.copiedRight.begin(),
                          own.copiedRight.begin() + static_cast<std::ptrdiff_t>(i - own.taken));
    for (; i < placed; ++i) {
        const Waiting& in = own.waitingOf(i);
        own.placedAt.push_back(own.placed.end(i) - in.right[i - in.first] - 1);
    }
    own.taken = placed;
    own.placed.letGoBelow(placed);
    for (Waiting& generation : own.waiting) {
        if (!generation.at.empty() && generation.end() <= own.taken) generation.clear();
    }
    if (!own.copying && !own.copyDecided && own.taken >= own.copiedFresh) dropCopy(own);
}

// Every copied address is placed: the tries name each by the offset of its "@" in the results
// text in place of that in the copy, and the copy goes. The numbered ones are numbered from past
// those offsets from then on. Copied addresses are a prefix of the fresh ones, in the order of
// both texts, so the names stay apart and keep their order.
void RepeatShards::dropCopy(Shard& own) {
    own.copyDecided = true;
    const std::uint64_t numbered = own.fresh - own.copiedFresh;
    if (own.textSeen + numbered >= kNoShard) return;  // it reads in the copy as before
    const std::string_view copy = own.copy.view();
    // A copied address's number is the count of "@" before its own in the copy: a rank over a
    // bitmap of them.
    std::vector<std::uint64_t> ats(copy.size() / 64 + 1);
    for (std::size_t at = copy.find('@'); at != std::string_view::npos;
         at = copy.find('@', at + 1)) {
        ats[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    std::vector<std::uint32_t> before(ats.size());
    std::uint32_t count = 0;
    for (std::size_t w = 0; w < ats.size(); ++w) {
        before[w] = count;
        count += static_cast<std::uint32_t>(std::popcount(ats[w]));
    }
    const std::uint32_t oldFirst = own.firstNumbered;
    const auto newFirst = static_cast<std::uint32_t>(own.textSeen);
    own.tries.rename([&](std::uint32_t name) {
        if (name >= oldFirst) return name - oldFirst + newFirst;
        const std::uint64_t below = (std::uint64_t{1} << (name % 64)) - 1;
        return own.copiedAt[before[name / 64] +
                            static_cast<std::uint32_t>(std::popcount(ats[name / 64] & below))];
    });
    own.firstNumbered = newFirst;
    own.copiedAt = {};
    own.copiedRight = {};
    own.copy.clear();
    own.copyGone = true;
}

}  // namespace quarnel
