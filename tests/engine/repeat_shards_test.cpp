// The repeat test split over shards, against the plain search of the one results text that
// the run's thread builds from the answers.

#include "scan/index/repeat_shards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/support/reference_scan.h"

namespace {

using quarnel::RepeatShards;

TEST(RepeatShards, PiecesThatMayLieInAnyAddressHaveNoShard) {
    const RepeatShards shards(4);
    for (const char* piece : {"ann.lee", "ann@", "@mail", "a"}) {
        EXPECT_EQ(shards.shardOf(piece), RepeatShards::kNoShard) << piece;
    }
    for (const char* address : {"a@b", "ann.lee@mail.example", "x.@-y"}) {
        EXPECT_LT(shards.shardOf(address), 4u) << address;
    }
    // The characters beside the "@" pick the shard, whatever lies further out.
    EXPECT_EQ(shards.shardOf("ann@mail"), shards.shardOf("n@m"));
    EXPECT_EQ(RepeatShards(1).shardOf("ann@mail"), 0u);
}

// Candidates of a few characters, so that many lie inside earlier ones, of every shape a cut
// candidate takes: with "@" inside, at its end, or without it. Each shard answers its own in
// order; the others are answered by the plain search, as the run's thread would. Every answer
// is the plain search's of the text of those accepted so far, for one shard or several.
TEST(RepeatShards, AnswerAsThePlainSearchOfTheWholeResultsText) {
    std::mt19937_64 rng(33);
    const std::string alphabet = "abnA1.-_";
    const auto word = [&](int lo, int hi) {
        std::string w;
        for (int n = std::uniform_int_distribution<int>(lo, hi)(rng); n > 0; --n) {
            w += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        }
        return w;
    };
    std::uniform_int_distribution<int> shape(0, 9);
    for (const std::size_t count : {1u, 2u, 7u}) {
        for (int run = 0; run < 40; ++run) {
            RepeatShards shards(count);
            std::string plain;
            for (int i = 0; i < 400; ++i) {
                const int s = shape(rng);
                std::string candidate = s < 7   ? word(1, 6) + "@" + word(1, 6)
                                        : s < 9 ? word(1, 6)
                                                : word(1, 6) + "@";
                if (s == 6 && !plain.empty()) {  // a piece of the text, which often holds "@"
                    const std::size_t from =
                        std::uniform_int_distribution<std::size_t>(0, plain.size() - 1)(rng);
                    candidate = plain.substr(from, 6);
                    if (candidate.find(',') != std::string::npos) continue;
                }
                if (std::count(candidate.begin(), candidate.end(), '@') > 1) continue;
                const bool expected = reference::chkDupl(candidate, plain);
                const std::uint32_t shard = shards.shardOf(candidate);
                const bool repeat =
                    shard == RepeatShards::kNoShard ? expected : shards.repeat(shard, candidate);
                ASSERT_EQ(repeat, expected) << candidate << " in " << plain;
                if (!repeat) plain = plain.empty() ? candidate : plain + "," + candidate;
            }
        }
    }
}

}  // namespace
