// The repeat test split over shards, answered ahead of the run's thread, against the plain
// search of the one results text that the run's thread builds from the answers.

#include "scan/index/repeat_shards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scan/index/results_text.h"
#include "tests/support/reference_scan.h"

namespace {

using quarnel::RepeatShards;
using quarnel::ResultsText;

TEST(RepeatShards, PiecesThatMayLieInAnyAddressHaveNoShard) {
    const ResultsText results;
    const RepeatShards shards(4, results);
    for (const char* piece : {"ann.lee", "ann@", "@mail", "a"}) {
        EXPECT_EQ(shards.shardOf(piece), RepeatShards::kNoShard) << piece;
    }
    for (const char* address : {"a@b", "ann.lee@mail.example", "x.@-y"}) {
        EXPECT_LT(shards.shardOf(address), 4u) << address;
    }
    // The characters beside the "@" pick the shard, whatever lies further out.
    EXPECT_EQ(shards.shardOf("ann@mail"), shards.shardOf("n@m"));
    EXPECT_EQ(RepeatShards(1, results).shardOf("ann@mail"), 0u);
}

// Candidates of a few characters, so that many lie inside earlier ones, of every shape a cut
// candidate takes: with "@" inside, at its end, or without it.
class Candidates {
public:
    // With longLocals, the addresses' local parts are mostly longer than a hashed path of the
    // suffix tries, many of them suffixes of others.
    Candidates(std::uint64_t seed, bool longLocals) : rng_(seed), longLocals_(longLocals) {}

    std::string next(const std::string& plain) {
        const int s = std::uniform_int_distribution<int>(0, 9)(rng_);
        if (longLocals_ && s < 7) return longLocal() + "@" + pick({"q", "qr", "q.r", "b"});
        if (s == 6 && !plain.empty()) {  // a piece of the text, which often holds "@"
            const std::size_t from =
                std::uniform_int_distribution<std::size_t>(0, plain.size() - 1)(rng_);
            const std::string piece = plain.substr(from, 6);
            if (piece.find(',') == std::string::npos && piece.find('@') != std::string::npos) {
                return piece;
            }
        }
        return s < 7 ? word() + "@" + word() : s < 9 ? word() : word() + "@";
    }
    std::size_t upTo(std::size_t most) {
        return std::uniform_int_distribution<std::size_t>(1, most)(rng_);
    }

private:
    std::string pick(std::initializer_list<const char*> words) {
        return *(words.begin() +
                 std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(rng_));
    }
    std::string longLocal() {
        const std::size_t run = std::uniform_int_distribution<std::size_t>(58, 66)(rng_);
        return (upTo(2) == 1 ? word() : "") + std::string(run, 'a') + pick({"b", "nb", "1b", ""});
    }
    std::string word() {
        static const std::string alphabet = "abnA1.-_";
        std::string w;
        for (int n = std::uniform_int_distribution<int>(1, 6)(rng_); n > 0; --n) {
            w += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng_)];
        }
        return w;
    }

    std::mt19937_64 rng_;
    bool longLocals_;
};

struct Result {
    int unanswered = 0;  // shard answers left to the results text
};

// As a run with answerers: the shards answer candidates up to `most` ahead of the run's
// thread, which, in turns taken at random with them, takes the oldest answer, appends a fresh
// candidate and places it in its shard. Candidates without a shard are answered by the plain
// search, as the run's thread would ask the results text. Every answer is the plain search's
// of the text of those accepted so far.
Result runAhead(std::size_t shardCount, RepeatShards::Sizes sizes, std::uint64_t seed,
                std::size_t most, bool longLocals = false) {
    struct Asked {
        std::string candidate;
        std::uint32_t shard;
        std::optional<bool> answer;
    };
    Candidates candidates(seed, longLocals);
    ResultsText results;
    RepeatShards shards(shardCount, results, sizes);
    std::string plain;
    std::deque<Asked> ahead;
    Result result;
    for (int step = 0; step < 3000 && !::testing::Test::HasFailure(); ++step) {
        if (ahead.size() < most && candidates.upTo(2) == 1) {
            const std::string candidate = candidates.next(plain);
            if (std::count(candidate.begin(), candidate.end(), '@') > 1) continue;
            const std::uint32_t shard = shards.shardOf(candidate);
            if (shard == RepeatShards::kNoShard) {
                ahead.push_back({candidate, shard, std::nullopt});
                continue;
            }
            ahead.push_back({candidate, shard, shards.repeat(shard, candidate)});
            if (!ahead.back().answer) ++result.unanswered;
            continue;
        }
        if (ahead.empty()) continue;
        const Asked taken = ahead.front();
        ahead.pop_front();
        const bool expected = reference::chkDupl(taken.candidate, plain);
        const bool repeat = taken.answer ? *taken.answer : results.contains(taken.candidate);
        EXPECT_EQ(repeat, expected) << taken.candidate << " in " << plain;
        if (repeat) continue;
        plain = plain.empty() ? taken.candidate : plain + "," + taken.candidate;
        results.add(taken.candidate, ",");
        if (taken.shard != RepeatShards::kNoShard) shards.placed(taken.shard, results.size());
    }
    return result;
}

// Shards that copy every address, none, or the first few: then the rest are read where the run's
// thread placed them, or where they wait.
TEST(RepeatShards, AnswerAheadAsThePlainSearchOfTheWholeResultsText) {
    for (const std::size_t count : {1u, 2u, 7u}) {
        for (const std::size_t copied : {RepeatShards::kCopied, std::size_t{0}, std::size_t{300}}) {
            for (std::uint64_t seed = 0; seed < 20; ++seed) {
                // One candidate ahead at most, as where the run's thread asks the shards
                // itself, and up to 40.
                runAhead(count, {.copied = copied}, seed, 1);
                runAhead(count, {.copied = copied}, seed, 40);
            }
        }
    }
}

// Generations of a few characters, so that the waiting addresses change generations at almost
// every answer and an empty one is filled while the other still waits.
TEST(RepeatShards, AnswerAsThePlainSearchWhateverTheGenerationsHold) {
    for (const std::size_t generation : {1u, 16u, 100u}) {
        for (std::uint64_t seed = 0; seed < 20; ++seed) {
            runAhead(2, {.generation = generation, .copied = 0}, seed, 40);
            runAhead(2, {.generation = generation, .copied = 200}, seed, 40);
        }
    }
}

// Local parts beyond a hashed path, which only the tries of edges hold, read in the copy, then
// in the results text once the copy goes.
TEST(RepeatShards, AnswerAsThePlainSearchForLongLocalParts) {
    for (const std::size_t copied : {RepeatShards::kCopied, std::size_t{0}, std::size_t{2000}}) {
        for (std::uint64_t seed = 0; seed < 10; ++seed) {
            runAhead(2, {.generation = 100, .copied = copied}, seed, 40, true);
        }
    }
}

// Past the longest text a shard describes, the results text answers.
TEST(RepeatShards, LeaveAnswersToTheResultsTextPastTheirLimit) {
    const Result result = runAhead(3, {.limit = 200, .generation = 16, .copied = 0}, 5, 40);
    EXPECT_GT(result.unanswered, 0);
}

}  // namespace
