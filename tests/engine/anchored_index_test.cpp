// The index of pieces with one "@" against the plain search of the text, on address lists
// built to crowd its nodes: few letters, long shared tails and heads, nodes that split after
// one or two addresses, and keys forced to collide.

#include "scan/index/anchored_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using quarnel::AnchoredIndex;

// The index over a comma-separated list, with the plain answer beside it.
class IndexedList {
public:
    explicit IndexedList(std::size_t capacity = AnchoredIndex::kCapacity, int keyBits = 64)
        : index_(AnchoredIndex::kAtGap, capacity, keyBits) {}

    void add(const std::string& address) {
        if (!text_.empty()) text_ += ',';
        const std::size_t begin = text_.size();
        text_ += address;
        index_.add(text_, begin + address.find('@'));
    }

    bool contains(const std::string& left, const std::string& right) const {
        return index_.contains(text_, left, right);
    }
    bool plainContains(const std::string& left, const std::string& right) const {
        return text_.find(left + "@" + right) != std::string::npos;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    AnchoredIndex index_;
};

TEST(AnchoredIndex, FindsSuffixAtPrefixPiecesOfOneAddress) {
    IndexedList list(1);  // every node with two addresses splits
    list.add("ann.lee@mail.example");
    list.add("lee@web.de");
    list.add("nlee@web");
    struct Case {
        const char* left;
        const char* right;
        bool found;
    };
    for (const Case& c :
         {Case{"e", "mail", true}, Case{"ann.lee", "mail.example", true},
          Case{"lee", "web.de", true}, Case{"lee", "", true}, Case{"nlee", "web", true},
          Case{"nlee", "web.", false}, Case{"xnlee", "web", false}, Case{"Lee", "web", false},
          Case{"e", "x", false}, Case{"ann.lee", "mail.examplex", false}}) {
        EXPECT_EQ(list.contains(c.left, c.right), c.found) << c.left << "@" << c.right;
    }
}

// Random lists from a tiny alphabet, asked about pieces of their own addresses (often
// present) and about pieces changed by one character (often absent).
void expectPlainAnswers(std::size_t capacity, int keyBits, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    IndexedList list(capacity, keyBits);
    std::vector<std::string> addresses;
    const std::string tails[] = {"", "aab", "ba.ab.aab", std::string(40, 'a')};
    auto word = [&](std::size_t maxLength) {
        std::string w;
        for (auto n = std::uniform_int_distribution<std::size_t>(0, maxLength)(rng); n > 0; --n) {
            w += "ab.1"[std::uniform_int_distribution<int>(0, 3)(rng)];
        }
        return w;
    };
    auto pick = [&](const std::string& s) {
        const std::size_t begin = std::uniform_int_distribution<std::size_t>(0, s.size())(rng);
        const std::size_t length =
            std::uniform_int_distribution<std::size_t>(0, s.size() - begin)(rng);
        return std::make_pair(begin, length);
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string& tail = tails[rng() % std::size(tails)];
        const std::string address =
            "a" + word(6) + tail + "@" + tail.substr(0, rng() % (tail.size() + 1)) + word(6);
        list.add(address);
        addresses.push_back(address);
        for (int ask = 0; ask < 4; ++ask) {
            const std::string& source = addresses[rng() % addresses.size()];
            const std::size_t at = source.find('@');
            std::string left = source.substr(0, at);
            std::string right = source.substr(at + 1);
            const auto [leftBegin, leftLength] = pick(left);
            left = left.substr(left.size() - std::max<std::size_t>(1, leftLength));
            right = right.substr(0, pick(right).second);
            if (ask % 2 == 1) {
                std::string& side = (ask == 1 || right.empty()) ? left : right;
                side[rng() % side.size()] = "ab.1x"[rng() % 5];
            }
            ASSERT_EQ(list.contains(left, right), list.plainContains(left, right))
                << left << "@" << right << " after " << round + 1 << " addresses";
        }
    }
}

TEST(AnchoredIndex, AnswersAsThePlainSearchWhenNodesSplitEarly) {
    expectPlainAnswers(1, 64, 1);
    expectPlainAnswers(2, 64, 2);
}

TEST(AnchoredIndex, AnswersAsThePlainSearchAtTheUsualCapacity) {
    expectPlainAnswers(AnchoredIndex::kCapacity, 64, 3);
}

TEST(AnchoredIndex, AnswersAsThePlainSearchWhenKeysCollide) {
    expectPlainAnswers(1, 14, 4);  // few keys for thousands of nodes: lookups meet strangers
    expectPlainAnswers(3, 12, 5);
}

TEST(AnchoredIndex, KeepsThousandsSharingALongTailApart) {
    IndexedList list;
    const std::string tail = "_subscriber_newsletter_2024";
    for (int i = 0; i < 3000; ++i) list.add("u" + std::to_string(i * 7919) + tail + "@example.com");
    EXPECT_TRUE(list.contains("7919" + tail, "example.com"));
    EXPECT_TRUE(list.contains(tail, "ex"));
    EXPECT_TRUE(list.contains("r_2024", ""));
    EXPECT_FALSE(list.contains("u1" + tail, "example.com"));
    EXPECT_FALSE(list.contains(tail, "example.comm"));
}

}  // namespace

namespace {

// With no gap every place of a run is filed, and a piece is found by the place it ends at.
TEST(AnchoredIndex, WithNoGapFindsEveryPieceOfEveryRun) {
    std::mt19937_64 rng(8);
    std::string text;
    AnchoredIndex index(AnchoredIndex::kNoGap, 2);
    for (int round = 0; round < 1500; ++round) {
        std::string run;
        for (auto n = 1 + rng() % 12; n > 0; --n) run += "ab@.1"[rng() % 5];
        if (!text.empty()) text += ',';
        const std::size_t begin = text.size();
        text += run;
        for (std::size_t place = begin + 1; place <= text.size(); ++place) index.add(text, place);
        for (int ask = 0; ask < 3; ++ask) {
            std::string piece;
            for (auto n = 1 + rng() % 5; n > 0; --n) piece += "ab.1"[rng() % 4];
            ASSERT_EQ(index.contains(text, piece, {}), text.find(piece) != std::string::npos)
                << piece << " after " << round + 1 << " runs";
        }
    }
}

}  // namespace
