#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "slot_table.h"

namespace quarnel {

// Answers "does L@R occur in one of the indexed addresses?" for a piece with one "@": that
// is, is there an address X@Y such that L is a suffix of X and R a prefix of Y.
//
// Example. After "ann.lee@mail.example" and "lee@web.de", the piece "e@mail" occurs (in the
// first), "lee@web.de" occurs (it is the second), "nlee@web" does not.
//
// The addresses are filed in a trie of "nodes" that grows only where it is crowded. A node
// (w, v) holds the addresses that share the last w characters before their "@" and the first
// v after it; the root is (1, 0). A node holds at most kCapacity addresses; when it would hold
// more it splits, keeps one address as its witness, and hands the rest on:
//   - a node (w, 0) on the left chain hands every address to (w + 1, 0), by one more
//     character before the "@", and also to the column (w, 1), by its first character after
//     the "@";
//   - a column node (w, v), v >= 1, hands every address to (w, v + 1).
// An address that has no character left for a child is covered by the witness.
//
// A piece L@R walks the left chain to (|L|, 0) and then its column to (|L|, |R|), stopping at
// the first node that is not split; every node on the way exists only if its parent split.
// So the piece occurs exactly when: it reaches a split node at (|L|, |R|) (the witness holds
// it), or it stops at an unsplit node one of whose addresses holds it. Both depths are found
// by binary search, since a path's nodes exist from the root down to some depth and no
// further.
//
// Bounds per piece: O(|L| + |R|) to hash it, O(log |L| + log |R|) lookups, at most
// kCapacity addresses compared; no bound grows with the number of addresses. Space: each
// address sits in its left-chain node and in one node of each column of a split node above
// it, so it is filed about once per shared suffix length that is crowded (three or four
// times in real address lists; once per shared character when thousands share a long tail).
// Every lookup is checked against the text, so the answers are exact whatever the hashes do.
class AnchoredIndex {
public:
    static constexpr std::size_t kCapacity = 8;

    // capacity: addresses per node before it splits. keyBits below 64 makes node keys
    // collide on purpose; both are for tests.
    explicit AnchoredIndex(std::size_t capacity = kCapacity, int keyBits = 64)
        : capacity_(capacity), keyMask_(keyBits >= 64 ? ~std::uint64_t{0}
                                                      : (std::uint64_t{1} << keyBits) - 1) {}

    void clear() {
        slots_.clear();
        deep_.clear();
    }

    // Files the address whose "@" is at text[at]; the address is the run of address
    // characters around it, with no other "@". Offsets must fit in 32 bits.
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

    // Where a piece's walk ends: the deepest existing node of its path.
    struct Stop {
        std::size_t w = 0;  // 0: not even the root exists
        std::size_t v = 0;
        bool split = false;
        std::uint32_t witness = 0;
    };

    Stop walk(std::string_view text, const Piece& piece) const;
    bool exists(const Node& node) const;
    bool holds(std::string_view text, const Node& node, const Piece& piece, bool& real) const;
    bool splitWitness(std::string_view text, const Node& node, std::uint32_t& witness) const;
    std::size_t deepestOnLeftChain(std::string_view text, const Piece& piece) const;
    std::size_t deepestInColumn(std::string_view text, const Piece& piece, std::size_t w) const;
    bool isReal(std::string_view text, const Node& node) const;

    void fileInColumn(std::string_view text, const Piece& piece, std::size_t w);
    void fileIn(std::string_view text, const Node& node, std::uint32_t at);
    void split(std::string_view text, const Node& node);

    std::uint64_t keyOf(const Node& node) const;
    static bool isShallow(const Node& node);
    std::uint64_t tableHashOf(const Node& node) const;
    template <class Visit>
    bool anyIn(const Node& node, Visit&& visit) const;
    void fileSlot(const Node& node, std::uint64_t payload);
    template <class Remove>
    void eraseIn(const Node& node, Remove&& remove);

    std::size_t capacity_;
    std::uint64_t keyMask_;
    SlotTable slots_;
    std::unordered_multimap<std::uint64_t, std::uint64_t> deep_;
};

}  // namespace quarnel
