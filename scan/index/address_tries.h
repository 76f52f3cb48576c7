#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "scan/index/address_lists.h"
#include "scan/index/cell_table.h"
#include "scan/index/indexed_text_limit.h"
#include "scan/index/suffix_tries.h"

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
//   begin with it: usually one, its own. A path stops at the first node only one domain
//   passes through: that leaf names the domain, and the rest of R is compared there.
// - per domain, a suffix trie of its local parts (SuffixTries). L is a suffix of one of them
//   exactly when its path exists.
//
// A right side that begins more than kFewDomains domains (a cut domain like "quantum" before
// "quantum.com", "quantumsoft.de" ...) is answered by a pooled trie: one suffix trie of the
// local parts of every domain below its node in the domain trie, made the first time it is
// asked for and kept up to date from then on.
//
// Bounds, in lookups and characters read. A piece: O(|R|) to hash R or walk the domain trie,
// then a question to each of at most kFewDomains suffix tries (or the one pooled trie). An
// address X@Y: the same, plus adding X to its domain's trie and to each pooled trie its
// domain is in (at most one per character of Y); a new domain walks and makes O(|Y|) nodes,
// whatever the number of children on its path (a leaf that becomes a node keeps its place in
// its parent's list). Making a pooled trie reads every address below its node once. Space:
// the suffix tries, about 2 bytes per address to find a domain's addresses again, and a few
// dozen bytes per domain.
class AddressTries {
public:
    static constexpr std::size_t kFewDomains = 4;

    AddressTries() { clear(); }

    void clear();

    // Adds the address named at (see AddressText; usually its "@" is at text[at]): the run of
    // address characters around its "@", with no other "@". A text is at most kMaxIndexedText
    // long.
    void add(const AddressText& text, std::uint32_t at);

    // Whether some added address holds left "@" right. Neither side may be empty, hold "@"
    // or a character outside the address characters. Not const: it may make a pooled trie,
    // which changes the tables but never what they answer.
    bool contains(const AddressText& text, std::string_view left, std::string_view right);

    // Gives every address added a new name, rename(name), which names it in the text the tries
    // are asked with from then on. Rename keeps the order of names, so that a domain's list
    // stays short.
    template <class Rename>
    void rename(Rename&& rename) {
        last_.valid = false;
        locals_.renameLocals(rename);
        AddressLists renamed;
        for (Domain& domain : domains_) {
            AddressLists::List list;
            addresses_.forEach(domain.addresses,
                               [&](std::uint32_t name) { renamed.append(list, rename(name)); });
            domain.addresses = list;
        }
        addresses_ = std::move(renamed);
    }

    // Whether node numbers are running out: from then on the caller must answer otherwise.
    // Only a text of gigabytes of crafted addresses comes near.
    bool full() const {
        return locals_.full() || domainNodes_.size() > kDomainLimit ||
               domains_.size() > kDomainLimit;
    }

    std::size_t bytes() const {
        return locals_.bytes() + edges_.bytes() + domainNames_.bytes() + names_.capacity() +
               domains_.size() * sizeof(Domain) + domainNodes_.size() * sizeof(DomainNode) +
               addresses_.bytes() + poolLinks_.size() * sizeof(PoolLink);
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static_assert(kMaxIndexedText - 1 < kNone, "every offset of an indexed text is 32 bits");
    // Domain and domain trie node numbers stay below this.
    static constexpr std::uint32_t kDomainLimit = 0x40000000u;
    // The domain trie's child lists name each child by the character of its edge, which
    // stays when a leaf becomes a node; this one ends a list (no address character is 0).
    static constexpr char kNoChild = '\0';

    struct Domain {
        std::uint32_t name;               // where its name begins in names_
        std::uint32_t size;               // characters after the "@"
        std::uint32_t trie;               // its local parts' suffix trie
        std::uint32_t node = kNone;       // the domain trie node it ends at, or kNone
        std::uint32_t firstPool = kNone;  // the pooled tries it is in
        AddressLists::List addresses{};   // for the pooled tries made later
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
    struct PoolLink {
        std::uint32_t trie;  // a pooled trie
        std::uint32_t next;  // the domain's next one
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
        SuffixTries::Walk walk;
        bool valid = false;

        void keep(std::string_view left, std::string_view right, std::uint32_t asked);
        bool isOf(std::string_view left, std::string_view right) const;
    };

    std::uint32_t findDomain(std::string_view name) const;
    std::uint32_t addDomain(std::string_view name);
    std::uint32_t splitDomainLeaf(CellTable::Cell& leaf, std::size_t depth, std::string_view name);
    std::uint32_t newDomainNode(std::uint32_t first);
    void countIn(std::uint32_t node, std::uint32_t domain);
    void joinPool(std::uint32_t domain, std::uint32_t trie);
    std::string_view nameOf(std::uint32_t domain) const;
    bool inDomains(const AddressText& text, std::uint32_t node, std::string_view left);
    void makePooledTrie(const AddressText& text, std::uint32_t node);

    SuffixTries locals_;     // each domain's and each pooled trie of local parts
    CellTable edges_;        // the domain trie
    CellTable domainNames_;  // hash of a whole domain -> its index, for the usual lookup
    // Every domain's name, once: a domain is looked up by every piece, and its name is read
    // here, close to the others, not where its first address lies.
    std::string names_;
    // Deques, so that growing never copies what they hold at once.
    std::deque<Domain> domains_;
    std::deque<DomainNode> domainNodes_;  // [0] is the root
    std::deque<PoolLink> poolLinks_;
    AddressLists addresses_;
    LastAsked last_;
};

}  // namespace quarnel
