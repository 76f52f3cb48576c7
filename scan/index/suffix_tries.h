#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/index/address_text.h"
#include "scan/index/cell_table.h"
#include "scan/index/trie_cells.h"

namespace quarnel {

// Suffix tries of local parts, each read backwards from the "@", told apart by their numbers:
// a piece's left side L is a suffix of a local part added to a trie exactly when its path
// there exists. The address tries keep one per domain, and one per cut domain that begins
// many domains.
//
// Example. After "ann.lee@..." and "lee@..." in one trie, "e", "lee" and "n.lee" have paths,
// "xlee" and "Lee" do not.
//
// A path stops at the first node only one local part passes through: that leaf names it (by its
// name in the AddressText, usually the offset of its "@"), and the rest is compared there. So a
// trie holds about one leaf per local part, plus a node per character that two share beyond where
// they part from all others.
//
// The nodes have no numbers: the node for the suffix S is stored under (the trie, |S|, a hash
// of S), with the offset of an address that ends in S. So the nodes along a piece's path do
// not wait for one another: all are looked up at once, and the deepest found is checked
// against the text; only a hash collision makes the check go one node up. The key holds the
// depth, and tells tries apart for equal suffixes, so a cell whose address ends in S is the
// node of S itself.
// Paths stop at kHashedDepth characters; local parts longer than that are added once more in a
// trie of edges of their own, which alone can hold a longer L. Every answer is checked against
// the text or follows from exact keys; no hash is trusted alone.
//
// Bounds, in lookups and characters read. A piece L: at most |L| lookups and a comparison of
// at most |L| characters, one more for each hash collision met (about one in tens of thousands
// of lookups). A local part X: the same, plus reading the local part of the leaf it parts from
// (O(|X|)). Space: one 8-byte cell per node (about 1.5 per address in real lists) at a load of
// 0.58 to 0.875.
class SuffixTries {
public:
    // The deepest node of a hashed path: a node's depth has six bits of its key.
    static constexpr std::size_t kHashedDepth = 63;
    static_assert(kHashedDepth < 64);

    // The hashes of a local part's suffixes of 1 to kHashedDepth characters.
    struct SuffixHashes {
        std::array<std::uint64_t, kHashedDepth + 1> hash;  // [d] for d characters
        std::size_t count;
    };
    // The deepest node found on a local part's path in a trie: depth 0 and no cell when there
    // is none.
    struct Deepest {
        std::size_t depth = 0;
        CellTable::Cell* cell = nullptr;
    };
    // A walk down a trie: the hashes of the piece and the deepest node it found. It stays good
    // for adding that piece as a local part until a cell is added.
    struct Walk {
        SuffixHashes hashes;
        Deepest deepest;
    };

    void clear();

    // A number for a new trie.
    std::uint32_t newTrie() { return tries_++; }

    // Whether node or trie numbers are running out: from then on the caller must answer
    // otherwise.
    bool full() const { return longLocalNodes_ > kNodeLimit || tries_ > kNodeLimit; }

    std::size_t bytes() const { return nodes_.bytes() + longRoots_.bytes() + longEdges_.bytes(); }

    // Whether left is a suffix of one of the local parts in the trie. Left is not empty and
    // holds address characters only; text is where the local parts added are read.
    bool contains(const AddressText& text, std::uint32_t trie, std::string_view left);
    // The same, leaving left's walk when it has one (walks(left)).
    bool contains(const AddressText& text, std::uint32_t trie, std::string_view left, Walk& walk);
    static bool walks(std::string_view left) { return left.size() <= kHashedDepth; }

    // Adds the local part of the address named at to the trie; walked, when given, is its walk
    // there, with no cell added since.
    void add(const AddressText& text, std::uint32_t trie, std::string_view local, std::uint32_t at,
             const Walk* walked = nullptr);

    // Gives every local part added a new name, rename(name), which names it in the text the
    // tries are asked with from then on.
    template <class Rename>
    void renameLocals(Rename&& rename) {
        nodes_.forEachCell([&](CellTable::Cell& cell) { cell.setValue(rename(cell.value())); });
        // Only leaves of the tries of edges name a local part; inner nodes name a node.
        longEdges_.forEachCell([&](CellTable::Cell& cell) {
            if (cell.tag() == trie_cells::kLeaf) cell.setValue(rename(cell.value()));
        });
    }

private:
    // Node numbers of the tries of edges stay below this, with room for one local part's
    // nodes beyond it.
    static constexpr std::uint32_t kNodeLimit = 0xF0000000u;

    // Where a walk down a trie of edges stops: at the depth-th character, below node, whose
    // edge is missing (no cell) or a leaf, or past the piece's end.
    struct LongStop {
        std::size_t depth;
        std::uint32_t node;
        CellTable::Cell* cell;
    };

    static void hashSuffixes(std::string_view local, SuffixHashes& out);
    Deepest deepestSuffix(const AddressText& text, std::uint32_t trie, std::string_view local,
                          const SuffixHashes& hashes);
    void walkPath(const AddressText& text, std::uint32_t trie, std::string_view local, Walk& walk);
    LongStop walkLong(std::uint32_t root, std::string_view piece);
    bool inLongLocals(const AddressText& text, std::uint32_t root, std::string_view left);
    void addLongLocal(const AddressText& text, std::uint32_t root, std::string_view local,
                      std::uint32_t at);

    CellTable nodes_;                   // the hashed nodes, by (trie, depth, hash)
    CellTable longRoots_;               // trie -> the root of its trie of edges of long local parts
    CellTable longEdges_;               // the tries of edges: (parent node, character) -> child
    std::uint32_t longLocalNodes_ = 0;  // nodes of the tries of edges numbered so far
    std::uint32_t tries_ = 0;           // tries numbered so far
};

}  // namespace quarnel
