// The domain and local-part tries against the plain search of the text, on lists built to
// reach every way a path grows: leaves that part after a long shared stretch, local parts
// that are suffixes of others, domains that are prefixes of others, cut domains that begin
// many domains, and the same address added twice.

#include "scan/index/address_tries.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using quarnel::AddressTries;

// The tries over a comma-separated list, with the plain answer beside it.
class TriedList {
public:
    void add(const std::string& address) {
        if (!text_.empty()) text_ += ',';
        const std::size_t begin = text_.size();
        text_ += address;
        tries_.add(quarnel::AddressText(text_),
                   static_cast<std::uint32_t>(begin + address.find('@')));
    }

    bool contains(const std::string& left, const std::string& right) {
        return tries_.contains(quarnel::AddressText(text_), left, right);
    }
    void clear() {
        text_.clear();
        tries_.clear();
    }
    bool plainContains(const std::string& left, const std::string& right) const {
        return text_.find(left + "@" + right) != std::string::npos;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    AddressTries tries_;
};

TEST(AddressTries, FindsSuffixAtPrefixPieces) {
    TriedList list;
    for (const char* address :
         {"ann.lee@mail.example", "lee@web.de", "nlee@web", "x.nlee@web", "bob@web.de.eu"}) {
        list.add(address);
    }
    struct Case {
        const char* left;
        const char* right;
        bool found;
    };
    for (const Case& c : {
             Case{"e", "mail", true},
             Case{"ann.lee", "mail.example", true},
             Case{"lee", "web.de", true},
             Case{"nlee", "web", true},
             Case{"x.nlee", "web", true},
             Case{"b", "web.de", true},  // in web.de.eu
             Case{"nlee", "web.", false},
             Case{"xnlee", "web", false},
             Case{"Lee", "web", false},
             Case{"e", "x", false},
             Case{"ann.lee", "mail.examplex", false},
             Case{"y.x.nlee", "web", false},
             Case{"bob", "web.de.eu.", false},
         }) {
        EXPECT_EQ(list.contains(c.left, c.right), c.found) << c.left << "@" << c.right;
    }
}

TEST(AddressTries, ACutDomainAsksEveryDomainItBegins) {
    TriedList list;
    // More domains begin with "quantum" than a node lists, so its own trie is made.
    for (const char* address : {"ann@quantum.com", "bob@quantum.de", "cy@quantumsoft.com",
                                "dee@quantum-labs.org", "eve@quantumx.io", "fay@quanta.com"}) {
        list.add(address);
    }
    EXPECT_TRUE(list.contains("ob", "quantum"));
    EXPECT_FALSE(list.contains("fay", "quantum"));
    // Addresses added after the trie was made are in it too.
    list.add("gus@quantumleap.net");
    list.add("hal@other.net");
    EXPECT_TRUE(list.contains("gus", "quantum"));
    EXPECT_TRUE(list.contains("us", "quant"));
    EXPECT_FALSE(list.contains("hal", "quantum"));
    // So is a domain that comes later and ends where the trie's node is.
    list.add("ivy@quantum");
    EXPECT_TRUE(list.contains("ivy", "quantum"));
    EXPECT_TRUE(list.contains("ann", "quantum"));
}

TEST(AddressTries, AnAddressAddedTwiceOrInsideAnotherChangesNothing) {
    TriedList list;
    for (const char* address : {"a.b@x.y", "a.b@x.y", "b@x.y", "xa.b@x.y", "a.b@x"}) {
        list.add(address);
    }
    EXPECT_TRUE(list.contains("xa.b", "x.y"));
    EXPECT_TRUE(list.contains("b", "x"));
    EXPECT_FALSE(list.contains("ya.b", "x.y"));
    EXPECT_FALSE(list.contains("xa.b", "x.y."));
}

TEST(AddressTries, AQuestionAskedBeforeAClearDoesNotSteerTheNextAdd) {
    TriedList list;
    for (const char* address : {"ab@x.y", "cb@x.y", "db@x.z", "eb@q"}) list.add(address);
    EXPECT_FALSE(list.contains("fb", "x.y"));
    list.clear();
    list.add("fb@x.y");
    EXPECT_TRUE(list.contains("b", "x.y"));
    EXPECT_FALSE(list.contains("ab", "x.y"));
}

// Random lists over tiny alphabets, so that paths share long stretches (some longer than a
// hashed path) and domains begin one another, asked between additions about pieces of their own
// addresses and changed ones.
void expectPlainAnswers(std::uint64_t seed, const std::string& letters, std::size_t longest) {
    std::mt19937_64 rng(seed);
    TriedList list;
    std::vector<std::string> addresses;
    const auto number = [&](std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(rng);
    };
    const auto word = [&](std::size_t shortest) {
        std::string w;
        for (std::size_t n = number(shortest, longest); n > 0; --n) {
            w += letters[number(0, letters.size() - 1)];
        }
        return w;
    };
    // The last stretch makes local parts longer than a hashed path, sharing all of it.
    const std::string shared[] = {"", "aab", std::string(30, 'a'), std::string(60, 'a') + "ba"};
    for (int round = 0; round < 600; ++round) {
        const std::string address =
            word(1) + shared[number(0, 3)] + "@" + shared[number(0, 2)] + word(1);
        list.add(address);
        addresses.push_back(address);
        for (int ask = 0; ask < 4; ++ask) {
            const std::string& from = addresses[number(0, addresses.size() - 1)];
            const std::size_t at = from.find('@');
            std::string left = from.substr(number(0, at - 1), std::string::npos);
            left.resize(left.find('@'));
            std::string right = from.substr(at + 1, number(1, from.size() - at - 1));
            if (number(0, 2) == 0) left.insert(0, 1, letters[number(0, letters.size() - 1)]);
            if (number(0, 2) == 0) right += letters[number(0, letters.size() - 1)];
            ASSERT_EQ(list.contains(left, right), list.plainContains(left, right))
                << left << "@" << right << " in " << list.text();
        }
    }
}

TEST(AddressTries, AnswersAsThePlainSearchOnCrowdedLists) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        expectPlainAnswers(seed, "ab", 6);
        expectPlainAnswers(seed, "ab.", 12);
        expectPlainAnswers(seed, "abcdefgh", 3);
    }
}

}  // namespace
