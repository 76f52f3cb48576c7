#include "scan/index/address_tries.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "scan/index/hashing.h"
#include "scan/index/trie_cells.h"

namespace quarnel {
namespace {

using trie_cells::edgeKey;
using trie_cells::kInner;
using trie_cells::kLeaf;

// A domain's name hashed whole, to the table's key width: names are hashed once or twice per
// address.
std::uint64_t nameKey(std::string_view name) {
    return hashing::ofBytes(name) & CellTable::kKeyMask;
}

std::size_t commonPrefix(std::string_view a, std::string_view b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                    a.begin());
}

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
    const bool nothingAdded = edges_.empty() && domainNames_.empty() && domains_.empty() &&
                              domainNodes_.size() == 1 && addresses_.bytes() == 0 &&
                              poolLinks_.empty();
    if (nothingAdded) {  // cheap for the many short texts that hold no address
        domainNodes_.front() = DomainNode{};
        return;
    }
    locals_.clear();
    edges_.clear();
    domainNames_.clear();
    names_ = {};
    domains_ = {};
    domainNodes_.assign(1, DomainNode{});
    addresses_.clear();
    poolLinks_ = {};
}

void AddressTries::add(const AddressText& text, std::uint32_t at) {
    const std::string_view local = text.localOf(at);
    const std::string_view name = text.domainOf(at);
    if (local.empty() || name.empty()) return;  // no piece with two sides lies in it
    const bool asked = last_.isOf(local, name);
    last_.valid = false;
    std::uint32_t domain = asked ? last_.domain : findDomain(name);
    if (domain == kNone) domain = addDomain(name);
    const std::uint32_t at32 = at;
    locals_.add(text, domains_[domain].trie, local, at32,
                asked && last_.walked ? &last_.walk : nullptr);
    for (std::uint32_t g = domains_[domain].firstPool; g != kNone; g = poolLinks_[g].next) {
        locals_.add(text, poolLinks_[g].trie, local, at32);
    }
    addresses_.append(domains_[domain].addresses, at32);
}

bool AddressTries::contains(const AddressText& text, std::string_view left,
                            std::string_view right) {
    last_.valid = false;
    const std::uint32_t domain = findDomain(right);
    if (domain != kNone) {
        const std::uint32_t node = domains_[domain].node;
        if (node != kNone) {
            const bool found = inDomains(text, node, left);
            if (!found) last_.keep(left, right, domain);
            return found;
        }
        const bool found = locals_.contains(text, domains_[domain].trie, left, last_.walk);
        if (!found) {
            last_.keep(left, right, domain);
            last_.walked = SuffixTries::walks(left);
        }
        return found;
    }
    // Not a domain itself: the domains that begin with it, by the domain trie.
    std::uint32_t node = 0;
    for (const char c : right) {
        const CellTable::Cell* cell = edges_.find(edgeKey(node, c));
        if (cell == nullptr) return false;
        if (cell->tag() == kLeaf) {
            const std::uint32_t only = cell->value();
            return nameOf(only).substr(0, right.size()) == right &&
                   locals_.contains(text, domains_[only].trie, left);
        }
        node = cell->value();
    }
    return inDomains(text, node, left);
}

// Whether left is a suffix of a local part of a domain that begins with the node's path.
bool AddressTries::inDomains(const AddressText& text, std::uint32_t node, std::string_view left) {
    const DomainNode& below = domainNodes_[node];
    if (below.count <= kFewDomains) {
        return std::any_of(below.firstDomains, below.firstDomains + below.count,
                           [&](std::uint32_t domain) {
                               return locals_.contains(text, domains_[domain].trie, left);
                           });
    }
    if (below.pooledTrie == kNone) makePooledTrie(text, node);
    return locals_.contains(text, domainNodes_[node].pooledTrie, left);
}

std::string_view AddressTries::nameOf(std::uint32_t domain) const {
    return std::string_view(names_).substr(domains_[domain].name, domains_[domain].size);
}

// Makes the node's pooled trie: adds the local parts of every domain below the node, and has
// those domains add their later addresses there too.
void AddressTries::makePooledTrie(const AddressText& text, std::uint32_t node) {
    const std::uint32_t trie = locals_.newTrie();
    domainNodes_[node].pooledTrie = trie;
    std::vector<std::uint32_t> pending{node};
    const auto take = [&](std::uint32_t domain) {
        joinPool(domain, trie);
        addresses_.forEach(domains_[domain].addresses, [&](std::uint32_t at) {
            locals_.add(text, trie, text.localOf(at), at);
        });
    };
    while (!pending.empty()) {
        const std::uint32_t parent = pending.back();
        pending.pop_back();
        const DomainNode& current = domainNodes_[parent];
        if (current.ending != kNone) take(current.ending);
        // Children by their edges; taking a domain may add edges, which moves cells.
        for (char c = current.firstChild; c != kNoChild;) {
            const CellTable::Cell* edge = edges_.find(edgeKey(parent, c));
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

std::uint32_t AddressTries::findDomain(std::string_view name) const {
    std::uint32_t found = kNone;
    domainNames_.anyOf(nameKey(name), [&](const CellTable::Cell& cell) {
        if (nameOf(cell.value()) != name) {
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
std::uint32_t AddressTries::addDomain(std::string_view name) {
    const auto added = static_cast<std::uint32_t>(domains_.size());
    Domain domain{static_cast<std::uint32_t>(names_.size()),
                  static_cast<std::uint32_t>(name.size()), locals_.newTrie()};
    names_ += name;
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
        CellTable::Cell* cell = edges_.find(edgeKey(node, name[depth]));
        if (cell == nullptr) {
            edges_.insert(edgeKey(node, name[depth]), added, kLeaf);
            domains_[added].sibling = domainNodes_[node].firstChild;
            domainNodes_[node].firstChild = name[depth];
            return added;
        }
        if (cell->tag() == kInner) {
            node = cell->value();
            continue;
        }
        node = splitDomainLeaf(*cell, depth, name);
    }
}

// The leaf met at depth characters on the path of name: its domain and name share the path,
// which becomes a chain of nodes down to where they part, and the walk of name goes on from
// the chain's first node.
std::uint32_t AddressTries::splitDomainLeaf(CellTable::Cell& leaf, std::size_t depth,
                                            std::string_view name) {
    const std::uint32_t other = leaf.value();
    const std::string_view otherName = nameOf(other);
    const std::size_t shared = commonPrefix(otherName, name);
    const std::uint32_t first = newDomainNode(other);
    leaf.setValue(first);
    leaf.setTag(kInner);
    // The parent's child list names the edge's character, so the node takes the leaf's place
    // there as it is.
    domainNodes_[first].sibling = domains_[other].sibling;
    domains_[other].sibling = kNoChild;
    std::uint32_t chain = first;
    for (std::size_t d = depth + 1; d < shared; ++d) {
        const std::uint32_t next = newDomainNode(other);
        edges_.insert(edgeKey(chain, otherName[d]), next, kInner);
        domainNodes_[chain].firstChild = otherName[d];
        chain = next;
    }
    if (otherName.size() == shared) {
        domainNodes_[chain].ending = other;
        domains_[other].node = chain;
    } else {
        edges_.insert(edgeKey(chain, otherName[shared]), other, kLeaf);
        domainNodes_[chain].firstChild = otherName[shared];
    }
    return first;
}

}  // namespace quarnel
