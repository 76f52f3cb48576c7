#include "scan/index/address_tries.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "scan/address_chars.h"
#include "scan/index/address_runs.h"
#include "scan/index/hashing.h"

namespace quarnel {
namespace {

constexpr std::uint32_t kInner = 0;  // tags of an edge's child
constexpr std::uint32_t kLeaf = 1;

// Edge keys: the parent node and the (ASCII) character, in two spaces that never meet.
std::uint64_t localKey(std::uint32_t node, char c) {
    return (std::uint64_t{node} << 7) | static_cast<unsigned char>(c);
}
std::uint64_t domainKey(std::uint32_t node, char c) {
    return (std::uint64_t{1} << 39) | (std::uint64_t{node} << 7) | static_cast<unsigned char>(c);
}

// A domain's name hashed whole, to the table's key width: names are hashed once or twice per
// address.
std::uint64_t nameKey(std::string_view name) {
    return hashing::ofBytes(name) & CellTable::kKeyMask;
}

std::string_view localOf(std::string_view text, std::size_t at) {
    const std::size_t begin = runBegin(text, at);
    return text.substr(begin, at - begin);
}
std::string_view domainOf(std::string_view text, std::size_t at) {
    return text.substr(at + 1, runEnd(text, at + 1) - at - 1);
}

std::size_t commonPrefix(std::string_view a, std::string_view b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                    a.begin());
}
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

// Whether the local part before the "@" at text[at] ends in suffix. A shorter local part fails
// on the character before it, which is no address character: so a leaf, which names the one
// local part below it, is checked here for the rest of a piece.
bool endsIn(std::string_view text, std::uint32_t at, std::string_view suffix) {
    return at >= suffix.size() && text.compare(at - suffix.size(), suffix.size(), suffix) == 0;
}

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
void splitLeaf(std::string_view text, CellTable::Cell& leaf, std::size_t depth,
               std::string_view local, std::uint32_t at, Path path) {
    const std::uint32_t ownerAt = leaf.value();
    const std::string_view owner = localOf(text, ownerAt);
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
    static constexpr std::size_t kDeepest = AddressTries::kHashedDepth;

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
        edges_.insert(localKey(node_, c), next, kInner);
        node_ = next;
    }
    void addLeaf(char c, std::uint32_t at) const { edges_.insert(localKey(node_, c), at, kLeaf); }

private:
    CellTable& edges_;
    std::uint32_t& madeNodes_;  // every trie's, so that numbers never repeat
    std::uint32_t node_ = 0;    // the node it stands at
};

}  // namespace

void AddressTries::LastAsked::keep(std::string_view left, std::string_view right,
                                   std::uint32_t asked) {
    valid = left.size() + right.size() <= kKept;
    if (!valid) return;
    std::memcpy(sides.data(), left.data(), left.size());
    std::memcpy(sides.data() + left.size(), right.data(), right.size());
    leftSize = left.size();
    rightSize = right.size();
    domain = asked;
    walked = false;
}

bool AddressTries::LastAsked::isOf(std::string_view left, std::string_view right) const {
    return valid && left.size() == leftSize && right.size() == rightSize &&
           std::memcmp(sides.data(), left.data(), leftSize) == 0 &&
           std::memcmp(sides.data() + leftSize, right.data(), rightSize) == 0;
}

void AddressTries::clear() {
    last_.valid = false;
    const bool nothingAdded = edges_.empty() && suffixes_.empty() && longRoots_.empty() &&
                              domainNames_.empty() && domains_.empty() &&
                              domainNodes_.size() == 1 && addresses_.empty() && poolLinks_.empty();
    if (nothingAdded) {  // cheap for the many short texts that hold no address
        domainNodes_.front() = DomainNode{};
        return;
    }
    edges_.clear();
    suffixes_.clear();
    longRoots_.clear();
    domainNames_.clear();
    domains_ = {};
    domainNodes_.assign(1, DomainNode{});
    addresses_ = {};
    poolLinks_ = {};
    longLocalNodes_ = 0;
    suffixTries_ = 0;
}

void AddressTries::add(std::string_view text, std::size_t at) {
    const std::string_view local = localOf(text, at);
    const std::string_view name = domainOf(text, at);
    if (local.empty() || name.empty()) return;  // no piece with two sides lies in it
    const bool asked = last_.isOf(local, name);
    last_.valid = false;
    std::uint32_t domain = asked ? last_.domain : findDomain(text, name);
    if (domain == kNone) domain = addDomain(text, at, name);
    const auto at32 = static_cast<std::uint32_t>(at);
    addToSuffixTrie(text, domains_[domain].trie, local, at32,
                    asked && last_.walked ? &last_.walk : nullptr);
    for (std::uint32_t g = domains_[domain].firstPool; g != kNone; g = poolLinks_[g].next) {
        addToSuffixTrie(text, poolLinks_[g].trie, local, at32);
    }
    // Kept for the pooled tries made later.
    const auto index = static_cast<std::uint32_t>(addresses_.size());
    addresses_.push_back({at32, kNone});
    Domain& owner = domains_[domain];
    if (owner.lastAddress == kNone) {
        owner.firstAddress = index;
    } else {
        addresses_[owner.lastAddress].next = index;
    }
    owner.lastAddress = index;
}

bool AddressTries::contains(std::string_view text, std::string_view left, std::string_view right) {
    last_.valid = false;
    const std::uint32_t domain = findDomain(text, right);
    if (domain != kNone) {
        const std::uint32_t node = domains_[domain].node;
        if (node != kNone) {
            const bool found = inDomains(text, node, left);
            if (!found) last_.keep(left, right, domain);
            return found;
        }
        const bool found = inSuffixTrie(text, domains_[domain].trie, left, last_.walk);
        if (!found) {
            last_.keep(left, right, domain);
            last_.walked = left.size() <= kHashedDepth;
        }
        return found;
    }
    // Not a domain itself: the domains that begin with it, by the domain trie.
    std::uint32_t node = 0;
    for (const char c : right) {
        const CellTable::Cell* cell = edges_.find(domainKey(node, c));
        if (cell == nullptr) return false;
        if (cell->tag() == kLeaf) {
            const std::uint32_t only = cell->value();
            return nameOf(text, only).substr(0, right.size()) == right &&
                   inSuffixTrie(text, domains_[only].trie, left);
        }
        node = cell->value();
    }
    return inDomains(text, node, left);
}

// Whether left is a suffix of a local part of a domain that begins with the node's path.
bool AddressTries::inDomains(std::string_view text, std::uint32_t node, std::string_view left) {
    const DomainNode& below = domainNodes_[node];
    if (below.count <= kFewDomains) {
        return std::any_of(
            below.firstDomains, below.firstDomains + below.count,
            [&](std::uint32_t domain) { return inSuffixTrie(text, domains_[domain].trie, left); });
    }
    if (below.pooledTrie == kNone) makePooledTrie(text, node);
    return inSuffixTrie(text, domainNodes_[node].pooledTrie, left);
}

std::string_view AddressTries::nameOf(std::string_view text, std::uint32_t domain) const {
    return text.substr(domains_[domain].at + 1, domains_[domain].size);
}

void AddressTries::hashSuffixes(std::string_view local, SuffixHashes& out) {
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
AddressTries::Deepest AddressTries::deepestSuffix(std::string_view text, std::uint32_t trie,
                                                  std::string_view local,
                                                  const SuffixHashes& hashes) {
    std::size_t missing = 1;
    for (; missing <= hashes.count; ++missing) {
        if (missing % kLookAhead == 1) {
            const std::size_t last = std::min(hashes.count, missing + kLookAhead - 1);
            for (std::size_t d = missing; d <= last; ++d) {
                suffixes_.prefetch(suffixKey(trie, d, hashes.hash[d]));
            }
        }
        if (suffixes_.find(suffixKey(trie, missing, hashes.hash[missing])) == nullptr) break;
    }
    for (std::size_t depth = missing - 1; depth > 0; --depth) {
        const std::string_view suffix = local.substr(local.size() - depth);
        CellTable::Cell* cell = suffixes_.findIf(
            suffixKey(trie, depth, hashes.hash[depth]),
            [&](const CellTable::Cell& c) { return endsIn(text, c.value(), suffix); });
        if (cell != nullptr) return {depth, cell};
    }
    return {};
}

void AddressTries::walkSuffixTrie(std::string_view text, std::uint32_t trie, std::string_view local,
                                  Walk& walk) {
    hashSuffixes(local, walk.hashes);
    walk.deepest = deepestSuffix(text, trie, local, walk.hashes);
}

bool AddressTries::inSuffixTrie(std::string_view text, std::uint32_t trie, std::string_view left) {
    Walk walk;
    return inSuffixTrie(text, trie, left, walk);
}

// Whether left is a suffix of one of the local parts in the suffix trie; a left side of up
// to kHashedDepth characters leaves its walk.
bool AddressTries::inSuffixTrie(std::string_view text, std::uint32_t trie, std::string_view left,
                                Walk& walk) {
    if (left.size() > kHashedDepth) {
        const CellTable::Cell* longRoot = longRoots_.find(trie);
        return longRoot != nullptr && inLongLocals(text, longRoot->value(), left);
    }
    walkSuffixTrie(text, trie, left, walk);
    const Deepest& deepest = walk.deepest;
    if (deepest.cell == nullptr) return false;
    // A leaf's address is the one local part this far down: the rest is read in the text.
    if (deepest.cell->tag() == kLeaf) return endsIn(text, deepest.cell->value(), left);
    return deepest.depth == left.size();
}

// Adds the local part whose "@" is at text[at] to the suffix trie; walked, when given, is its
// walk there, with no cell added since.
void AddressTries::addToSuffixTrie(std::string_view text, std::uint32_t trie,
                                   std::string_view local, std::uint32_t at, const Walk* walked) {
    if (local.size() > kHashedDepth) {
        const CellTable::Cell* longRoot = longRoots_.find(trie);
        if (longRoot == nullptr) {
            longRoots_.insert(trie, longLocalNodes_++, 0);
            longRoot = longRoots_.find(trie);
        }
        addLongLocal(text, longRoot->value(), local, at);
    }
    Walk ownWalk;
    if (walked == nullptr) {
        walkSuffixTrie(text, trie, local, ownWalk);
        walked = &ownWalk;
    }
    const SuffixHashes& hashes = walked->hashes;
    const Deepest& deepest = walked->deepest;
    const std::size_t depth = deepest.depth;
    CellTable::Cell* cell = deepest.cell;
    if (cell == nullptr || cell->tag() == kInner) {
        if (depth < hashes.count) {
            suffixes_.insert(suffixKey(trie, depth + 1, hashes.hash[depth + 1]), at, kLeaf);
        }
        return;  // a path of kHashedDepth inner nodes holds every piece it can be asked
    }
    splitLeaf(text, *cell, depth, local, at,
              HashedPath(suffixes_, trie, depth, hashes.hash[depth]));
}

// Whether left is a suffix of one of the local parts in the trie of edges at root.
bool AddressTries::inLongLocals(std::string_view text, std::uint32_t root,
                                std::string_view left) const {
    std::uint32_t node = root;
    for (std::size_t depth = 0; depth < left.size(); ++depth) {
        const CellTable::Cell* cell = edges_.find(localKey(node, fromEnd(left, depth)));
        if (cell == nullptr) return false;
        if (cell->tag() == kLeaf) return endsIn(text, cell->value(), left);
        node = cell->value();
    }
    return true;
}

// Makes the node's pooled trie: adds the local parts of every domain below the node, and has
// those domains add their later addresses there too.
void AddressTries::makePooledTrie(std::string_view text, std::uint32_t node) {
    const std::uint32_t trie = suffixTries_++;
    domainNodes_[node].pooledTrie = trie;
    std::vector<std::uint32_t> pending{node};
    const auto take = [&](std::uint32_t domain) {
        joinPool(domain, trie);
        for (std::uint32_t a = domains_[domain].firstAddress; a != kNone; a = addresses_[a].next) {
            const std::uint32_t at = addresses_[a].at;
            addToSuffixTrie(text, trie, localOf(text, at), at);
        }
    };
    while (!pending.empty()) {
        const std::uint32_t parent = pending.back();
        pending.pop_back();
        const DomainNode& current = domainNodes_[parent];
        if (current.ending != kNone) take(current.ending);
        // Children by their edges; taking a domain may add edges, which moves cells.
        for (char c = current.firstChild; c != kNoChild;) {
            const CellTable::Cell* edge = edges_.find(domainKey(parent, c));
            const std::uint32_t child = edge->value();
            if (edge->tag() == kLeaf) {
                take(child);
                c = domains_[child].sibling;
            } else {
                pending.push_back(child);
                c = domainNodes_[child].sibling;
            }
        }
    }
}

void AddressTries::joinPool(std::uint32_t domain, std::uint32_t trie) {
    poolLinks_.push_back({trie, domains_[domain].firstPool});
    domains_[domain].firstPool = static_cast<std::uint32_t>(poolLinks_.size() - 1);
}

std::uint32_t AddressTries::findDomain(std::string_view text, std::string_view name) const {
    std::uint32_t found = kNone;
    domainNames_.anyOf(nameKey(name), [&](const CellTable::Cell& cell) {
        const Domain& domain = domains_[cell.value()];
        if (domain.size != name.size() || text.compare(domain.at + 1, domain.size, name) != 0) {
            return false;
        }
        found = cell.value();
        return true;
    });
    return found;
}

std::uint32_t AddressTries::newDomainNode(std::uint32_t first) {
    DomainNode node;
    node.count = 1;
    node.firstDomains[0] = first;
    domainNodes_.push_back(node);
    return static_cast<std::uint32_t>(domainNodes_.size() - 1);
}

void AddressTries::countIn(std::uint32_t node, std::uint32_t domain) {
    DomainNode& counted = domainNodes_[node];
    if (counted.count < kFewDomains) counted.firstDomains[counted.count] = domain;
    ++counted.count;
}

// Adds a new domain to the domain trie, counting it in every node on its path, and in the
// pooled tries made on it.
std::uint32_t AddressTries::addDomain(std::string_view text, std::size_t at,
                                      std::string_view name) {
    const auto added = static_cast<std::uint32_t>(domains_.size());
    Domain domain{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(name.size()),
                  suffixTries_++};
    domains_.push_back(domain);
    domainNames_.insert(nameKey(name), added, 0);
    std::uint32_t node = 0;
    for (std::size_t depth = 0;; ++depth) {
        countIn(node, added);
        if (domainNodes_[node].pooledTrie != kNone) joinPool(added, domainNodes_[node].pooledTrie);
        if (depth == name.size()) {
            domainNodes_[node].ending = added;
            domains_[added].node = node;
            return added;
        }
        CellTable::Cell* cell = edges_.find(domainKey(node, name[depth]));
        if (cell == nullptr) {
            edges_.insert(domainKey(node, name[depth]), added, kLeaf);
            domains_[added].sibling = domainNodes_[node].firstChild;
            domainNodes_[node].firstChild = name[depth];
            return added;
        }
        if (cell->tag() == kInner) {
            node = cell->value();
            continue;
        }
        // The leaf's domain and this one share a path: it becomes a chain of nodes down to
        // where they part, which the walk then goes on along.
        const std::uint32_t other = cell->value();
        const std::string_view otherName = nameOf(text, other);
        const std::size_t shared = commonPrefix(otherName, name);
        const std::uint32_t first = newDomainNode(other);
        cell->setValue(first);
        cell->setTag(kInner);
        // The parent's child list names the edge's character, so the node takes the leaf's
        // place there as it is.
        domainNodes_[first].sibling = domains_[other].sibling;
        domains_[other].sibling = kNoChild;
        std::uint32_t chain = first;
        for (std::size_t d = depth + 1; d < shared; ++d) {
            const std::uint32_t next = newDomainNode(other);
            edges_.insert(domainKey(chain, otherName[d]), next, kInner);
            domainNodes_[chain].firstChild = otherName[d];
            chain = next;
        }
        if (otherName.size() == shared) {
            domainNodes_[chain].ending = other;
            domains_[other].node = chain;
        } else {
            edges_.insert(domainKey(chain, otherName[shared]), other, kLeaf);
            domainNodes_[chain].firstChild = otherName[shared];
        }
        node = first;
    }
}

// Adds a local part to the trie of edges at root, read backwards, so that every suffix of it
// has a path.
void AddressTries::addLongLocal(std::string_view text, std::uint32_t root, std::string_view local,
                                std::uint32_t at) {
    std::uint32_t node = root;
    for (std::size_t depth = 0; depth < local.size(); ++depth) {
        CellTable::Cell* cell = edges_.find(localKey(node, fromEnd(local, depth)));
        if (cell == nullptr) {
            edges_.insert(localKey(node, fromEnd(local, depth)), at, kLeaf);
            return;
        }
        if (cell->tag() == kInner) {
            node = cell->value();
            continue;
        }
        // The edge's child is the node of depth + 1 characters.
        splitLeaf(text, *cell, depth + 1, local, at, EdgePath(edges_, longLocalNodes_));
        return;
    }
    // Every suffix of it is shared by two or more already.
}

}  // namespace quarnel
