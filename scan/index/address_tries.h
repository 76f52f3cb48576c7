#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "scan/index/cell_table.h"
#include "scan/index/indexed_text_limit.h"

namespace quarnel {

// Answers "does L@R occur in one of the added addresses?", that is: is there an address X@Y
// with L a suffix of X and R a prefix of Y, in a few table lookups for an ordinary address.
//
// Example. After "ann.lee@mail.example" and "lee@web.de", the piece "e@mail" occurs (in the
// first), "lee@web.de" occurs (it is the second), "nlee@web" does not.
//
// Two kinds of trie:
// - the domains, read forwards, kept as edges (parent node, character) -> child. A node knows
//   how many domains lie below it and, while they are few, which. So R names the domains that
//   begin with it: usually one, its own.
// - per domain, a suffix trie of its local parts read backwards from the "@". L is a suffix
//   of one of them exactly when its path exists.
// A path stops at the first node only one string passes through: that leaf names the string
// (an offset into the text), and the rest is compared there. So a trie holds about one leaf
// per string, plus a node per character that two strings share beyond where they part from
// all others.
//
// A suffix trie's nodes have no numbers: the node for the suffix S is stored under (the
// trie, |S|, a hash of S), with the offset of an address that ends in S. So the nodes along
// a piece's path do not wait for one another: all are looked up at once, and the deepest
// found is checked against the text; only a hash collision makes the check go one node up.
// The key holds the depth, and tells tries apart for equal suffixes, so a cell whose address
// ends in S is the node of S itself.
// Paths stop at kHashedDepth characters; local parts longer than that are added once more
// in a trie of edges of their own, which alone can hold a longer L. Every answer is checked
// against the text or follows from exact keys; no hash is trusted alone.
//
// A right side that begins more than kFewDomains domains (a cut domain like "quantum" before
// "quantum.com", "quantumsoft.de" ...) is answered by a pooled trie: one suffix trie of the
// local parts of every domain below its node in the domain trie, made the first time it is
// asked for and kept up to date from then on.
//
// Bounds, in lookups and characters read. A piece: O(|R|) to hash R or walk the domain trie,
// then for each of at most kFewDomains tries (or the one pooled trie) at most |L| lookups
// and a comparison of at most |L| characters, one more for each hash collision met (about one
// in tens of thousands of lookups). An address X@Y: the same, plus reading the local part of the
// leaf it parts from (O(|X|)), and the same again in each pooled trie its domain is in (at
// most one per character of Y); a new domain walks and makes O(|Y|) nodes, whatever the number
// of children on its path (a leaf that becomes a node keeps its place in its parent's list). Making
// a pooled trie reads every address below its node once. Space: one 8-byte cell per trie node
// (about 1.5 per address in real lists) at a load of a half to three quarters, 8 bytes per address
// to find a domain's addresses again, and a few dozen bytes per domain.
class AddressTries {
public:
    static constexpr std::size_t kFewDomains = 4;
    // The deepest node of a suffix trie: a node's depth has six bits of its key.
    static constexpr std::size_t kHashedDepth = 63;
    static_assert(kHashedDepth < 64);

    AddressTries() { clear(); }

    void clear();

    // Adds the address whose "@" is at text[at]: the run of address characters around it,
    // with no other "@". The text is at most kMaxIndexedText long.
    void add(std::string_view text, std::size_t at);

    // Whether some added address holds left "@" right. Neither side may be empty, hold "@"
    // or a character outside the address characters. Not const: it may make a pooled trie,
    // which changes the tables but never what they answer.
    bool contains(std::string_view text, std::string_view left, std::string_view right);

    // Whether node numbers are running out: from then on the caller must answer otherwise.
    // Only a text of gigabytes of crafted addresses comes near.
    bool full() const {
        return longLocalNodes_ > kNodeLimit || suffixTries_ > kNodeLimit ||
               domainNodes_.size() > kDomainLimit || domains_.size() > kDomainLimit;
    }

    std::size_t bytes() const {
        return edges_.bytes() + suffixes_.bytes() + longRoots_.bytes() + domainNames_.bytes() +
               domains_.size() * sizeof(Domain) + domainNodes_.size() * sizeof(DomainNode) +
               addresses_.size() * sizeof(Address) + poolLinks_.size() * sizeof(PoolLink);
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static_assert(kMaxIndexedText - 1 < kNone, "every offset of an indexed text is 32 bits");
    // Domain and domain trie node numbers stay below this.
    static constexpr std::uint32_t kDomainLimit = 0x40000000u;
    // The domain trie's child lists name each child by the character of its edge, which
    // stays when a leaf becomes a node; this one ends a list (no address character is 0).
    static constexpr char kNoChild = '\0';
    // Local-part node numbers stay below this, with room for one address's nodes beyond it.
    static constexpr std::uint32_t kNodeLimit = 0xF0000000u;

    struct Domain {
        std::uint32_t at;            // the "@" of its first address
        std::uint32_t size;          // characters after the "@"
        std::uint32_t trie;          // its local parts' suffix trie
        std::uint32_t node = kNone;  // the domain trie node it ends at, or kNone
        std::uint32_t firstAddress = kNone;
        std::uint32_t lastAddress = kNone;
        std::uint32_t firstPool = kNone;  // the pooled tries it is in
        char sibling = kNoChild;          // its parent's next child while a leaf
    };
    struct DomainNode {
        std::uint32_t count = 0;                       // domains that begin with its path
        std::uint32_t firstDomains[kFewDomains] = {};  // the first of them
        std::uint32_t ending = kNone;                  // the domain that ends here
        std::uint32_t pooledTrie = kNone;              // its pooled trie, once made
        char firstChild = kNoChild;
        char sibling = kNoChild;  // its parent's next child
    };
    struct Address {
        std::uint32_t at;
        std::uint32_t next;  // in its domain
    };
    struct PoolLink {
        std::uint32_t trie;  // a pooled trie
        std::uint32_t next;  // the domain's next one
    };
    // The hashes of a local part's suffixes of 1 to kHashedDepth characters.
    struct SuffixHashes {
        std::array<std::uint64_t, kHashedDepth + 1> hash;  // [d] for d characters
        std::size_t count;
    };
    // The deepest node found on a local part's path in a domain's trie: depth 0 and no cell
    // when there is none.
    struct Deepest {
        std::size_t depth = 0;
        CellTable::Cell* cell = nullptr;
    };

    // A walk down a suffix trie: the hashes of the piece and the deepest node it found.
    struct Walk {
        SuffixHashes hashes;
        Deepest deepest;
    };
    // The piece last answered "no", its domain and, when it was asked of that domain's trie
    // alone, its walk: an accepted address is added right after it was asked for, and need not
    // be looked up again. No cell moves in between, as nothing is added.
    struct LastAsked {
        static constexpr std::size_t kKept = 256;  // longer pieces are looked up again

        std::array<char, kKept> sides;  // left, then right
        std::size_t leftSize = 0;
        std::size_t rightSize = 0;
        std::uint32_t domain = kNone;
        bool walked = false;
        Walk walk;
        bool valid = false;

        void keep(std::string_view left, std::string_view right, std::uint32_t asked);
        bool isOf(std::string_view left, std::string_view right) const;
    };

    std::uint32_t findDomain(std::string_view text, std::string_view name) const;
    std::uint32_t addDomain(std::string_view text, std::size_t at, std::string_view name);
    std::uint32_t newDomainNode(std::uint32_t first);
    void countIn(std::uint32_t node, std::uint32_t domain);
    void joinPool(std::uint32_t domain, std::uint32_t trie);
    std::string_view nameOf(std::string_view text, std::uint32_t domain) const;
    static void hashSuffixes(std::string_view local, SuffixHashes& out);
    Deepest deepestSuffix(std::string_view text, std::uint32_t trie, std::string_view local,
                          const SuffixHashes& hashes);
    void walkSuffixTrie(std::string_view text, std::uint32_t trie, std::string_view local,
                        Walk& walk);
    bool inSuffixTrie(std::string_view text, std::uint32_t trie, std::string_view left, Walk& walk);
    bool inSuffixTrie(std::string_view text, std::uint32_t trie, std::string_view left);
    void addToSuffixTrie(std::string_view text, std::uint32_t trie, std::string_view local,
                         std::uint32_t at, const Walk* walked = nullptr);
    bool inLongLocals(std::string_view text, std::uint32_t root, std::string_view left) const;
    bool inDomains(std::string_view text, std::uint32_t node, std::string_view left);
    void makePooledTrie(std::string_view text, std::uint32_t node);
    void addLongLocal(std::string_view text, std::uint32_t root, std::string_view local,
                      std::uint32_t at);

    CellTable edges_;        // the domain trie and the tries of edges of long local parts
    CellTable suffixes_;     // the suffix tries' nodes, by (trie, depth, hash)
    CellTable longRoots_;    // suffix trie -> the root of its trie of long local parts
    CellTable domainNames_;  // hash of a whole domain -> its index, for the usual lookup
    // Deques, so that growing never copies what they hold at once.
    std::deque<Domain> domains_;
    std::deque<DomainNode> domainNodes_;  // [0] is the root
    std::deque<Address> addresses_;
    std::deque<PoolLink> poolLinks_;
    std::uint32_t longLocalNodes_ = 0;  // nodes of the tries of edges
    std::uint32_t suffixTries_ = 0;     // suffix tries numbered so far
    LastAsked last_;
};

}  // namespace quarnel
