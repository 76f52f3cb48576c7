#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "scan/index/edge_table.h"

namespace quarnel {

// Answers "does L@R occur in one of the filed addresses?", that is: is there an address X@Y
// with L a suffix of X and R a prefix of Y, in a few table lookups for an ordinary address.
//
// Example. After "ann.lee@mail.example" and "lee@web.de", the piece "e@mail" occurs (in the
// first), "lee@web.de" occurs (it is the second), "nlee@web" does not.
//
// Two kinds of trie, both kept as edges (parent node, character) -> child in one hash table:
// - the domains, read forwards. A node knows how many domains lie below it and, while they
//   are few, which. So R names the domains that begin with it: usually one, its own.
// - per domain, its local parts read backwards from the "@". L is a suffix of one of them
//   exactly when its path exists.
// A path stops at the first node only one string passes through: that leaf names the string
// (an offset into the text), and the rest is compared there. So a trie holds about one leaf
// per string, plus a node per character that two strings share beyond where they part from
// all others. Every answer is checked against the text or follows from exact edges; no
// hash is trusted alone.
//
// A right side that begins more than kFewDomains domains (a cut domain like "quantum" before
// "quantum.com", "quantumsoft.de" ...) is answered by a local-part trie of all the domains
// below its node, made the first time it is asked for and kept up to date from then on.
//
// Bounds, in lookups and characters read. A piece: O(|R|) to hash R or walk the domain trie,
// then for each of at most kFewDomains tries (or the one prefix trie) at most |L| lookups
// and one comparison of at most |L| characters. An address X@Y: the same, plus reading the
// local part of the leaf it parts from (O(|X|)), and the same again in each prefix trie its
// domain is in (at most one per character of Y); a new domain walks O(|Y|) nodes. Making a
// prefix trie reads every address below its node once. Space: one 8-byte cell per trie
// edge (about 1.5 per address in real lists) at a load of a half to three quarters, 8 bytes
// per address to find a domain's addresses again, and a few dozen bytes per domain.
class AddressTries {
public:
    static constexpr std::size_t kFewDomains = 4;

    AddressTries() { clear(); }

    void clear();

    // Files the address whose "@" is at text[at]: the run of address characters around it,
    // with no other "@". Offsets must fit in 32 bits.
    void add(std::string_view text, std::size_t at);

    // Whether some filed address holds left "@" right. Neither side may be empty, hold "@"
    // or a character outside the address characters. Not const: it may make a prefix trie,
    // which changes the tables but never what they answer.
    bool contains(std::string_view text, std::string_view left, std::string_view right);

    // Whether node numbers are running out: from then on the caller must answer otherwise.
    // Only a text of gigabytes of crafted addresses comes near.
    bool full() const {
        return localNodes_ > kNodeLimit || domainNodes_.size() > (kLeafBit >> 1) ||
               domains_.size() > (kLeafBit >> 1);
    }

    std::size_t bytes() const {
        return edges_.bytes() + domainNames_.bytes() + domains_.size() * sizeof(Domain) +
               domainNodes_.size() * sizeof(DomainNode) + addresses_.size() * sizeof(Address) +
               groups_.size() * sizeof(Group);
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // A child in the domain trie: a node, or with kLeafBit a domain alone on its path.
    static constexpr std::uint32_t kLeafBit = 0x80000000u;
    // Local-part node numbers stay below this, with room for one address's nodes beyond it.
    static constexpr std::uint32_t kNodeLimit = 0xF0000000u;

    struct Domain {
        std::uint32_t at;               // the "@" of its first address
        std::uint32_t size;             // characters after the "@"
        std::uint32_t localRoot;        // root of its local parts' trie
        std::uint32_t node = kNone;     // the domain trie node it ends at, or kNone
        std::uint32_t sibling = kNone;  // next child of its parent while a leaf
        std::uint32_t firstAddress = kNone;
        std::uint32_t lastAddress = kNone;
        std::uint32_t firstGroup = kNone;  // the prefix tries it is in
    };
    struct DomainNode {
        std::uint32_t count = 0;              // domains that begin with its path
        std::uint32_t few[kFewDomains] = {};  // the first of them
        std::uint32_t ending = kNone;         // the domain that ends here
        std::uint32_t firstChild = kNone;
        std::uint32_t sibling = kNone;
        std::uint32_t prefixRoot = kNone;  // its prefix trie, once made
    };
    struct Address {
        std::uint32_t at;
        std::uint32_t next;  // in its domain
    };
    struct Group {
        std::uint32_t root;  // a prefix trie's root
        std::uint32_t next;  // the domain's next one
    };
    // Where a walk down a local-part trie stopped.
    struct Stop {
        std::uint32_t node = kNone;
        std::size_t depth = 0;
    };
    // The piece last answered "no" and where its walk stopped: an accepted address is filed
    // right after it was asked for, and need not be looked up again.
    struct LastAsked {
        static constexpr std::size_t kKept = 256;  // longer pieces are looked up again

        std::array<char, kKept> sides;  // left, then right
        std::size_t leftSize = 0;
        std::size_t rightSize = 0;
        std::uint32_t domain = kNone;
        Stop stop;
        bool valid = false;

        void keep(std::string_view left, std::string_view right, std::uint32_t asked, Stop at);
        bool isOf(std::string_view left, std::string_view right) const;
    };

    std::uint32_t findDomain(std::string_view text, std::string_view name) const;
    std::uint32_t addDomain(std::string_view text, std::size_t at, std::string_view name);
    std::uint32_t newDomainNode(std::uint32_t first);
    void countIn(std::uint32_t node, std::uint32_t domain);
    std::uint32_t& childSlot(std::uint32_t parent, std::uint32_t child);
    void joinGroup(std::uint32_t domain, std::uint32_t root);
    bool inLocals(std::string_view text, std::uint32_t root, std::string_view left,
                  Stop* stop = nullptr) const;
    bool inDomains(std::string_view text, std::uint32_t node, std::string_view left);
    void makePrefixTrie(std::string_view text, std::uint32_t node);
    void addLocal(std::string_view text, Stop from, std::string_view local, std::uint32_t at);

    EdgeTable edges_;
    EdgeTable domainNames_;  // hash of a whole domain -> its index, for the usual lookup
    // Deques, so that growing never copies what they hold at once.
    std::deque<Domain> domains_;
    std::deque<DomainNode> domainNodes_;  // [0] is the root
    std::deque<Address> addresses_;
    std::deque<Group> groups_;
    std::uint32_t localNodes_ = 0;
    LastAsked last_;
};

}  // namespace quarnel
