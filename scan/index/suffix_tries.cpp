#include "scan/index/suffix_tries.h"

#include <algorithm>

#include "scan/index/hashing.h"
#include "scan/index/trie_cells.h"

namespace quarnel {
namespace {

using trie_cells::edgeKey;
using trie_cells::kInner;
using trie_cells::kLeaf;

std::size_t commonSuffix(std::string_view a, std::string_view b) {
    return static_cast<std::size_t>(
        std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend()).first - a.rbegin());
}

// The character of a local part at a depth read backwards from the "@".
char fromEnd(std::string_view local, std::size_t depth) {
    return local[local.size() - 1 - depth];
}

// The key of a node of a suffix trie: its depth in six bits, and below them the top bits of
// its suffix's hash plus the trie's number times an odd number. For one depth and suffix,
// tries below 2^34 thus have keys of their own, so a cell whose address ends in the suffix
// is the node itself, whatever else shares its key.
std::uint64_t suffixKey(std::uint32_t trie, std::size_t depth, std::uint64_t hash) {
    constexpr int kHashBits = CellTable::kKeyBits - 6;
    constexpr std::uint64_t kHashMask = (std::uint64_t{1} << kHashBits) - 1;
    const std::uint64_t spread =
        (hash >> (64 - kHashBits)) + std::uint64_t{trie} * hashing::kGolden32;
    return (std::uint64_t{depth} << kHashBits) | (spread & kHashMask);
}

// Nodes looked up together on a path.
constexpr std::size_t kLookAhead = 16;

// Both tries of local parts read backwards (the hashed suffix tries and the tries of edges of
// long local parts) grow by parting a leaf; a Path is how one of them makes nodes below it:
// - kDeepest: the depth of its deepest nodes;
// - makeInner(leaf): the leaf becomes an inner node, and the path stands there;
// - addInner(c, at): adds the inner node below by the character c, on the path of the local
//   part of the "@" at text[at], and stands there;
// - addLeaf(c, at): adds the leaf below by c of the local part of the "@" at text[at].

// The new local part whose "@" is at text[at] meets the leaf of another, its owner, at depth
// characters from the "@" on its path: the one is a suffix of the other, or they part further
// down, where each gets a leaf of its own below a chain of inner nodes.
template <class Path>
void splitLeaf(const AddressText& text, CellTable::Cell& leaf, std::size_t depth,
               std::string_view local, std::uint32_t at, Path path) {
    const std::uint32_t ownerAt = leaf.value();
    const std::string_view owner = text.localOf(ownerAt);
    const std::size_t shared = commonSuffix(owner, local);
    if (shared == local.size()) return;  // a suffix of the owner's: nothing new
    if (shared == owner.size()) {        // the owner's is a suffix of this one
        leaf.setValue(at);
        return;
    }
    // The leaf is changed before the inserts, which may move it.
    path.makeInner(leaf);
    const std::size_t innerEnd = std::min(shared, Path::kDeepest);
    for (std::size_t d = depth; d < innerEnd; ++d) path.addInner(fromEnd(local, d), at);
    if (shared < Path::kDeepest) {  // else a path of kDeepest inner nodes holds every piece
        path.addLeaf(fromEnd(owner, shared), ownerAt);
        path.addLeaf(fromEnd(local, shared), at);
    }
}

// The nodes of a suffix trie, by depth and hash. An inner node keeps the address it was made
// for, which ends in its suffix.
class HashedPath {
public:
    static constexpr std::size_t kDeepest = SuffixTries::kHashedDepth;

    HashedPath(CellTable& nodes, std::uint32_t trie, std::size_t depth, std::uint64_t hash)
        : nodes_(nodes), trie_(trie), depth_(depth), hash_(hash) {}

    void makeInner(CellTable::Cell& leaf) const { leaf.setTag(kInner); }
    void addInner(char c, std::uint32_t at) {
        hash_ = hashing::step(hash_, c);
        ++depth_;
        nodes_.insert(suffixKey(trie_, depth_, hash_), at, kInner);
    }
    void addLeaf(char c, std::uint32_t at) const {
        nodes_.insert(suffixKey(trie_, depth_ + 1, hashing::step(hash_, c)), at, kLeaf);
    }

private:
    CellTable& nodes_;
    std::uint32_t trie_;
    std::size_t depth_;   // of the node it stands at
    std::uint64_t hash_;  // of that node's suffix
};

// The nodes of a trie of edges, numbered as they are made.
class EdgePath {
public:
    static constexpr std::size_t kDeepest = SIZE_MAX;

    EdgePath(CellTable& edges, std::uint32_t& madeNodes) : edges_(edges), madeNodes_(madeNodes) {}

    void makeInner(CellTable::Cell& leaf) {
        node_ = madeNodes_++;
        leaf.setValue(node_);
        leaf.setTag(kInner);
    }
    void addInner(char c, std::uint32_t) {
        const std::uint32_t next = madeNodes_++;
        edges_.insert(edgeKey(node_, c), next, kInner);
        node_ = next;
    }
    void addLeaf(char c, std::uint32_t at) const { edges_.insert(edgeKey(node_, c), at, kLeaf); }

private:
    CellTable& edges_;
    std::uint32_t& madeNodes_;  // every trie's, so that numbers never repeat
    std::uint32_t node_ = 0;    // the node it stands at
};

}  // namespace

void SuffixTries::clear() {
    nodes_.clear();
    longRoots_.clear();
    longEdges_.clear();
    longLocalNodes_ = 0;
    tries_ = 0;
}

void SuffixTries::hashSuffixes(std::string_view local, SuffixHashes& out) {
    out.count = std::min(local.size(), kHashedDepth);
    std::uint64_t hash = hashing::kGolden;
    out.hash[0] = hash;
    for (std::size_t depth = 1; depth <= out.count; ++depth) {
        hash = hashing::step(hash, fromEnd(local, depth - 1));
        out.hash[depth] = hash;
    }
}

// The deepest node on the local part's path in the trie: the nodes are looked up together,
// from the root down to the first depth where no cell at all is stored, and then checked from
// there up.
SuffixTries::Deepest SuffixTries::deepestSuffix(const AddressText& text, std::uint32_t trie,
                                                std::string_view local,
                                                const SuffixHashes& hashes) {
    std::size_t missing = 1;
    for (; missing <= hashes.count; ++missing) {
        if (missing % kLookAhead == 1) {
            const std::size_t last = std::min(hashes.count, missing + kLookAhead - 1);
            for (std::size_t d = missing; d <= last; ++d) {
                nodes_.prefetch(suffixKey(trie, d, hashes.hash[d]));
            }
        }
        if (nodes_.find(suffixKey(trie, missing, hashes.hash[missing])) == nullptr) break;
    }
    for (std::size_t depth = missing - 1; depth > 0; --depth) {
        const std::string_view suffix = local.substr(local.size() - depth);
        CellTable::Cell* cell =
            nodes_.findIf(suffixKey(trie, depth, hashes.hash[depth]),
                          [&](const CellTable::Cell& c) { return text.endsIn(c.value(), suffix); });
        if (cell != nullptr) return {depth, cell};
    }
    return {};
}

void SuffixTries::walkPath(const AddressText& text, std::uint32_t trie, std::string_view local,
                           Walk& walk) {
    hashSuffixes(local, walk.hashes);
    walk.deepest = deepestSuffix(text, trie, local, walk.hashes);
}

bool SuffixTries::contains(const AddressText& text, std::uint32_t trie, std::string_view left) {
    Walk walk;
    return contains(text, trie, left, walk);
}

bool SuffixTries::contains(const AddressText& text, std::uint32_t trie, std::string_view left,
                           Walk& walk) {
    if (left.size() > kHashedDepth) {
        const CellTable::Cell* longRoot = longRoots_.find(trie);
        return longRoot != nullptr && inLongLocals(text, longRoot->value(), left);
    }
    walkPath(text, trie, left, walk);
    const Deepest& deepest = walk.deepest;
    if (deepest.cell == nullptr) return false;
    if (deepest.cell->tag() == kLeaf) return text.endsIn(deepest.cell->value(), left);
    return deepest.depth == left.size();
}

void SuffixTries::add(const AddressText& text, std::uint32_t trie, std::string_view local,
                      std::uint32_t at, const Walk* walked) {
    if (local.size() > kHashedDepth) {
        const CellTable::Cell* longRoot = longRoots_.find(trie);
        if (longRoot == nullptr) {
            longRoots_.insert(trie, longLocalNodes_++, kInner);
            longRoot = longRoots_.find(trie);
        }
        addLongLocal(text, longRoot->value(), local, at);
    }
    Walk ownWalk;
    if (walked == nullptr) {
        walkPath(text, trie, local, ownWalk);
        walked = &ownWalk;
    }
    const SuffixHashes& hashes = walked->hashes;
    const Deepest& deepest = walked->deepest;
    const std::size_t depth = deepest.depth;
    CellTable::Cell* cell = deepest.cell;
    if (cell == nullptr || cell->tag() == kInner) {
        if (depth < hashes.count) {
            nodes_.insert(suffixKey(trie, depth + 1, hashes.hash[depth + 1]), at, kLeaf);
        }
        return;  // a path of kHashedDepth inner nodes holds every piece it can be asked
    }
    splitLeaf(text, *cell, depth, local, at, HashedPath(nodes_, trie, depth, hashes.hash[depth]));
}

// The path of piece, read backwards, in the trie of edges at root.
SuffixTries::LongStop SuffixTries::walkLong(std::uint32_t root, std::string_view piece) {
    std::uint32_t node = root;
    for (std::size_t depth = 0; depth < piece.size(); ++depth) {
        CellTable::Cell* cell = longEdges_.find(edgeKey(node, fromEnd(piece, depth)));
        if (cell == nullptr || cell->tag() == kLeaf) return {depth, node, cell};
        node = cell->value();
    }
    return {piece.size(), node, nullptr};
}

// Whether left is a suffix of one of the local parts in the trie of edges at root.
bool SuffixTries::inLongLocals(const AddressText& text, std::uint32_t root, std::string_view left) {
    const LongStop stop = walkLong(root, left);
    if (stop.depth == left.size()) return true;
    return stop.cell != nullptr && text.endsIn(stop.cell->value(), left);
}

// Adds a local part to the trie of edges at root, read backwards, so that every suffix of it
// has a path.
void SuffixTries::addLongLocal(const AddressText& text, std::uint32_t root, std::string_view local,
                               std::uint32_t at) {
    const LongStop stop = walkLong(root, local);
    if (stop.depth == local.size()) return;  // every suffix of it is shared by two or more
    if (stop.cell == nullptr) {
        longEdges_.insert(edgeKey(stop.node, fromEnd(local, stop.depth)), at, kLeaf);
        return;
    }
    // The edge's child is the node of depth + 1 characters.
    splitLeaf(text, *stop.cell, stop.depth + 1, local, at, EdgePath(longEdges_, longLocalNodes_));
}

}  // namespace quarnel
