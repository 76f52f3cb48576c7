#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/index/slot_table.h"

namespace quarnel {

// Answers "does L@R occur in one of the indexed addresses?" for a piece with one "@": is there
// an address X@Y such that L is a suffix of X and R a prefix of Y.
//
// Example. After "ann.lee@mail.example" and "lee@web.de", the piece "e@mail" occurs (in the
// first), "lee@web.de" occurs (it is the second), "nlee@web" does not.
//
// Addresses are filed in a trie of "nodes" that grows only where it is crowded. Node (w, 0)
// holds the addresses whose last w characters before the "@" are its own; the root is
// (1, 0). A node holds at most kCapacity addresses: when one more arrives it splits, keeps
// one address as its witness and hands the others on by their next character, to (w + 1, 0),
// or, when their left side ends there, to its column (below). Later arrivals pass a split
// node by. So on every path, nodes exist from the root down to some depth and no further.
//
// A piece L@R walks (1, 0), (2, 0) ... comparing the few addresses of the node where the
// walk ends. If (|L|, 0) is split, every address below it ends in L, and they are compared by
// their right sides in its column: nodes (|L|, v), v >= 1, holding them by their first v
// characters after the "@", split the same way. A column is made the first time a piece asks
// for it, from the addresses below its node, and kept up to date from then on; a piece that
// ends at a split node is answered by its witness.
//
// With no gap the anchor is a place between two characters, and every place of a run can be
// filed: a piece without "@" is then found as "L@" with L the piece, by the place it ends at.
//
// Bounds per piece: O(|L| + |R|) lookups and at most kCapacity addresses compared per node
// looked at; nothing grows with the number of addresses, except making a column, which reads
// the addresses below one node once. Space: about one 8-byte slot per address, one per split
// node, and one per address in each column made above it (about 22-28 bytes an address in
// real lists). Every answer is checked against the text.
class AnchoredIndex {
public:
    static constexpr std::size_t kCapacity = 32;

    // The anchor: "@", one character between the sides.
    static constexpr std::size_t kAtGap = 1;
    // An anchor between two characters, for indexing every place in a run.
    static constexpr std::size_t kNoGap = 0;

    // capacity: addresses per node before it splits. keyBits below 64 makes node keys
    // collide on purpose; both are for tests.
    explicit AnchoredIndex(std::size_t gap = kAtGap, std::size_t capacity = kCapacity,
                           int keyBits = 64)
        : gap_(gap),
          capacity_(capacity),
          keyMask_(keyBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << keyBits) - 1) {}

    void clear() {
        lastWalk_ = {};
        slots_.clear();
        deep_.clear();
    }

    // Files the address whose "@" is at text[at]; the address is the run of address
    // characters around it, with no other "@". Offsets must fit in 32 bits. With no gap, at
    // is a place between two characters of a run (or at its end), and the run is split there.
    void add(std::string_view text, std::size_t at);

    // True when some filed address holds left "@" right; left must not be empty. Neither
    // side may hold "@" or a character outside the address characters.
    bool contains(std::string_view text, std::string_view left, std::string_view right) const;

    std::size_t slotCount() const { return slots_.size() + deep_.size(); }
    // Slot bytes, and a fair estimate for the deep nodes' map.
    std::size_t bytes() const { return slots_.bytes() + deep_.size() * 48; }

private:
    struct Node;
    struct Piece;
    struct ScratchTrim;

    // What one look at a node found.
    struct Visit {
        bool exists = false;
        bool split = false;
        bool columnMade = false;
        bool found = false;  // an address holding the piece
        std::size_t held = 0;
    };

    // The left-chain walk of the last piece asked about, for filing it next.
    struct LastWalk {
        std::string left;
        std::string right;
        std::vector<Visit> seen;
        bool kept = false;

        void start(std::string_view l, std::string_view r);
        void record(const Visit& visit);
        bool isOf(std::string_view l, std::string_view r) const;
    };

    std::uint64_t keyOf(const Node& node) const;
    static bool isShallow(const Node& node);
    std::uint64_t tableHashOf(const Node& node) const;
    template <class Look>
    bool anyIn(const Node& node, Look&& look) const;
    void fileSlot(const Node& node, std::uint64_t payload) const;
    template <class Match>
    void replaceIn(const Node& node, Match&& match, std::uint64_t payload) const;

    bool exists(const Node& node) const;
    void prefetch(const Node& node) const;
    void prefetchPath(const Piece& piece) const;
    Visit visit(std::string_view text, const Node& node, const Piece& piece, bool compare) const;
    bool inColumn(std::string_view text, const Piece& piece) const;
    template <class Take>
    void forEachBelow(const Node& top, Take&& take) const;
    bool anyBelow(std::string_view text, const Node& end) const;
    void makeColumn(std::string_view text, const Node& top) const;
    void fileInColumn(std::string_view text, const Node& top, std::uint32_t at) const;
    void fileAtEnd(std::string_view text, const Node& end, std::uint32_t at) const;
    void file(std::string_view text, const Node& node, std::uint32_t at, std::size_t held) const;
    void split(std::string_view text, const Node& node) const;
    template <class Remove>
    void eraseIn(const Node& node, Remove&& remove) const;

    std::size_t gap_;
    std::size_t capacity_;
    std::uint64_t keyMask_;
    // Columns are made while answering a piece, so the slots change under a const member;
    // what the index answers does not.
    mutable SlotTable slots_;
    mutable std::unordered_multimap<std::uint64_t, std::uint64_t> deep_;
    mutable LastWalk lastWalk_;
    mutable std::vector<std::uint64_t> leftScratch_;
    mutable std::vector<std::uint64_t> rightScratch_;
};

}  // namespace quarnel
