#include "scan/index/anchored_index.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "scan/address_chars.h"

namespace quarnel {
namespace {

// A payload: the offset of an address's "@" in the text and a tag. For an address the tag is
// its character just beyond the node's tail or head, on the side the node's children grow, or
// kEnds when it has none. A split node's marker has kSplitBit set, carries the offset of one
// of its addresses and, in its tag, whether its column is made.
constexpr std::uint64_t kSplitBit = std::uint64_t{1} << 39;
constexpr int kTagShift = 32;
constexpr unsigned char kEnds = 1;  // no address character is 1
constexpr unsigned char kColumnMade = 1;

std::uint64_t entryPayload(std::uint32_t at, unsigned char tag) {
    return (std::uint64_t{tag} << kTagShift) | at;
}
std::uint64_t markerPayload(std::uint32_t at, bool columnMade) {
    return kSplitBit | (std::uint64_t{columnMade ? kColumnMade : 0u} << kTagShift) | at;
}
std::uint32_t atOf(std::uint64_t payload) {
    return static_cast<std::uint32_t>(payload);
}
unsigned char tagOf(std::uint64_t payload) {
    return static_cast<unsigned char>((payload >> kTagShift) & 0x7F);
}
bool isMarker(std::uint64_t payload) {
    return (payload & kSplitBit) != 0;
}

// The sides are hashed outwards from the "@", one character a step, so a child's hash is its
// parent's and one step.
constexpr std::uint64_t kLeftSeed = 0x243F6A8885A308D3ULL;
constexpr std::uint64_t kRightSeed = 0x13198A2E03707344ULL;

std::uint64_t step(std::uint64_t hash, unsigned char c) {
    hash = (hash ^ c) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 29);
}

std::uint64_t mix(std::uint64_t left, std::uint64_t right, std::size_t w, std::size_t v) {
    std::uint64_t key = left ^ (right * 0xC2B2AE3D27D4EB4FULL) ^
                        (static_cast<std::uint64_t>(w) << 32) ^ static_cast<std::uint64_t>(v);
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDULL;
    key ^= key >> 33;
    key *= 0xC4CEB9FE1A85EC53ULL;
    return key ^ (key >> 33);
}

// The run of address characters around the "@" at text[at].
std::string_view leftOf(std::string_view text, std::size_t at) {
    std::size_t begin = at;
    while (begin > 0 && isAddressChar(text[begin - 1])) --begin;
    return text.substr(begin, at - begin);
}
std::string_view rightOf(std::string_view text, std::size_t at, std::size_t gap) {
    std::size_t end = at + gap;
    while (end < text.size() && isAddressChar(text[end])) ++end;
    return text.substr(at + gap, end - at - gap);
}

}  // namespace

// A piece's two sides with the hashes of their tails and heads, kept in the index's scratch
// vectors so that no piece allocates. Hashes are made as deep as a walk asks for them: a walk
// stops where the nodes do, so a piece of millions of characters costs no more than a short
// one that goes as deep.
struct AnchoredIndex::Piece {
    std::string_view left;
    std::string_view right;
    std::size_t gap;  // characters between the sides in the text

    Piece(std::string_view l, std::string_view r, std::size_t anchorGap,
          std::vector<std::uint64_t>& leftScratch, std::vector<std::uint64_t>& rightScratch)
        : left(l), right(r), gap(anchorGap), leftHashes_(leftScratch), rightHashes_(rightScratch) {
        // Ordinary addresses are hashed whole at once; only long sides wait for the walk.
        extendLeft(std::min<std::size_t>(left.size(), kHashedAtOnce));
        extendRight(std::min<std::size_t>(right.size(), kHashedAtOnce));
    }

    // The hash of the last w characters of left, and of the first v of right.
    std::uint64_t leftHash(std::size_t w) const {
        if (w >= leftKnown_) extendLeft(w);
        return leftData_[w];
    }
    std::uint64_t rightHash(std::size_t v) const {
        if (v >= rightKnown_) extendRight(v);
        return rightData_[v];
    }

private:
    static constexpr std::size_t kHashedAtOnce = 64;

    void extendLeft(std::size_t w) const {
        leftHashes_.resize(w + 1);
        leftHashes_[0] = kLeftSeed;
        for (std::size_t d = std::max<std::size_t>(leftKnown_, 1); d <= w; ++d) {
            leftHashes_[d] =
                step(leftHashes_[d - 1], static_cast<unsigned char>(left[left.size() - d]));
        }
        leftData_ = leftHashes_.data();
        leftKnown_ = w + 1;
    }
    void extendRight(std::size_t v) const {
        rightHashes_.resize(v + 1);
        rightHashes_[0] = kRightSeed;
        for (std::size_t d = std::max<std::size_t>(rightKnown_, 1); d <= v; ++d) {
            rightHashes_[d] = step(rightHashes_[d - 1], static_cast<unsigned char>(right[d - 1]));
        }
        rightData_ = rightHashes_.data();
        rightKnown_ = v + 1;
    }

    std::vector<std::uint64_t>& leftHashes_;
    std::vector<std::uint64_t>& rightHashes_;
    mutable const std::uint64_t* leftData_ = nullptr;
    mutable const std::uint64_t* rightData_ = nullptr;
    mutable std::size_t leftKnown_ = 0;  // hashes made so far
    mutable std::size_t rightKnown_ = 0;
};

// A node: its depths, its tail (the last w characters before the "@") and head (the first v
// after it), and their hashes.
struct AnchoredIndex::Node {
    std::size_t w;
    std::size_t v;
    std::uint64_t leftHash;
    std::uint64_t rightHash;
    std::string_view tail;
    std::string_view head;
    std::size_t gap;

    static Node of(const Piece& piece, std::size_t w, std::size_t v) {
        return {w,
                v,
                piece.leftHash(w),
                piece.rightHash(v),
                piece.left.substr(piece.left.size() - w),
                piece.right.substr(0, v),
                piece.gap};
    }

    Node leftChild(unsigned char c, std::string_view longerTail) const {
        return {w + 1, 0, step(leftHash, c), rightHash, longerTail, {}, gap};
    }
    Node rightChild(unsigned char c, std::string_view longerHead) const {
        return {w, v + 1, leftHash, step(rightHash, c), tail, longerHead, gap};
    }

    // Whether the address with its "@" at text[at] has this node's tail and head.
    bool covers(std::string_view text, std::size_t at) const {
        const std::size_t left = tail.size();
        return at >= left && at + gap + v <= text.size() &&
               text.compare(at - left, left, tail) == 0 && text.compare(at + gap, v, head) == 0;
    }

    // The address's character just beyond this node's tail or head, on the side its
    // children grow.
    unsigned char tagFor(std::string_view text, std::size_t at) const {
        if (v == 0) {
            const std::size_t left = tail.size();
            return at > left && isAddressChar(text[at - left - 1])
                       ? static_cast<unsigned char>(text[at - left - 1])
                       : kEnds;
        }
        const std::size_t next = at + gap + v;
        return next < text.size() && isAddressChar(text[next])
                   ? static_cast<unsigned char>(text[next])
                   : kEnds;
    }
};

// Scratch grown by a long piece is given back when the call ends, so that one huge address
// leaves nothing behind.
struct AnchoredIndex::ScratchTrim {
    const AnchoredIndex& index;

    ~ScratchTrim() {
        constexpr std::size_t kKept = 4096;
        for (auto* scratch : {&index.leftScratch_, &index.rightScratch_}) {
            if (scratch->capacity() > kKept) std::vector<std::uint64_t>().swap(*scratch);
        }
    }
};

// A piece too long to copy cheaply is walked again when it is filed.
void AnchoredIndex::LastWalk::start(std::string_view l, std::string_view r) {
    constexpr std::size_t kLongestKept = 4096;
    kept = l.size() + r.size() <= kLongestKept;
    left.assign(kept ? l : std::string_view{});
    right.assign(kept ? r : std::string_view{});
    seen.clear();
}

void AnchoredIndex::LastWalk::record(const Visit& visit) {
    if (kept) seen.push_back(visit);
}

bool AnchoredIndex::LastWalk::isOf(std::string_view l, std::string_view r) const {
    return !seen.empty() && !seen.back().found && left == l && right == r;
}

std::uint64_t AnchoredIndex::keyOf(const Node& node) const {
    return mix(node.leftHash, node.rightHash, node.w, node.v);
}

// Shallow nodes live in the slot table. Their fingerprints carry w and v modulo 16 as they
// are, so two shallow nodes of which one covers the other's tail and head (the only strangers the
// text cannot tell apart) never share a fingerprint. Deeper nodes, which only long shared
// tails and heads make, are filed under their full 64-bit keys.
bool AnchoredIndex::isShallow(const Node& node) {
    return node.w < 16 && node.v < 16;
}

std::uint64_t AnchoredIndex::tableHashOf(const Node& node) const {
    const std::uint64_t key = keyOf(node);
    const std::uint64_t hashed = keyMask_ == ~std::uint64_t{0} ? key : mix(key & keyMask_, 0, 0, 0);
    const std::uint64_t depths = node.w | (node.v << 4);
    return (hashed & ~(std::uint64_t{0xFF} << SlotTable::kFingerprintShift)) |
           (depths << SlotTable::kFingerprintShift);
}

template <class Look>
bool AnchoredIndex::anyIn(const Node& node, Look&& look) const {
    if (isShallow(node)) return slots_.anyOf(tableHashOf(node), look);
    const auto [first, last] = deep_.equal_range(keyOf(node));
    for (auto i = first; i != last; ++i) {
        if (look(i->second)) return true;
    }
    return false;
}

void AnchoredIndex::prefetch(const Node& node) const {
    if (isShallow(node)) slots_.prefetch(tableHashOf(node));
}

// Starts loading the first nodes of a piece's left-chain walk, so their cache misses overlap.
void AnchoredIndex::prefetchPath(const Piece& piece) const {
    const std::size_t depth = std::min<std::size_t>(piece.left.size(), 12);
    for (std::size_t w = 1; w <= depth; ++w) prefetch(Node::of(piece, w, 0));
}

bool AnchoredIndex::exists(const Node& node) const {
    return anyIn(node, [](std::uint64_t) { return true; });
}

void AnchoredIndex::fileSlot(const Node& node, std::uint64_t payload) const {
    if (isShallow(node)) {
        slots_.insert(tableHashOf(node), payload);
    } else {
        deep_.emplace(keyOf(node), payload);
    }
}

template <class Remove>
void AnchoredIndex::eraseIn(const Node& node, Remove&& remove) const {
    if (isShallow(node)) {
        slots_.eraseIf(tableHashOf(node), remove);
        return;
    }
    const auto [first, last] = deep_.equal_range(keyOf(node));
    for (auto i = first; i != last;) i = remove(i->second) ? deep_.erase(i) : std::next(i);
}

template <class Match>
void AnchoredIndex::replaceIn(const Node& node, Match&& match, std::uint64_t payload) const {
    if (isShallow(node)) {
        slots_.replaceFirst(tableHashOf(node), match, payload);
        return;
    }
    const auto [first, last] = deep_.equal_range(keyOf(node));
    for (auto i = first; i != last; ++i) {
        if (match(i->second)) {
            i->second = payload;
            return;
        }
    }
}

// One look at a node on a piece's path: whether it exists and is split, whether its column
// is made, and, when asked to compare, whether one of its addresses holds the piece. An
// address can only hold it when its next character is the piece's, so the others are passed
// over without touching the text.
//
// Whether a node is split is read from fingerprints alone, the same way when filing and when
// asking, so both take the same path; a made column must be the node's own.
AnchoredIndex::Visit AnchoredIndex::visit(std::string_view text, const Node& node,
                                          const Piece& piece, bool compare) const {
    const bool leftSlack = node.v == 0 && piece.left.size() > node.w;
    const bool rightSlack = node.v > 0 && piece.right.size() > node.v;
    const unsigned char wanted =
        leftSlack    ? static_cast<unsigned char>(piece.left[piece.left.size() - node.w - 1])
        : rightSlack ? static_cast<unsigned char>(piece.right[node.v])
                     : 0;
    Visit seen;
    anyIn(node, [&](std::uint64_t payload) {
        seen.exists = true;
        if (isMarker(payload)) {
            seen.split = true;
            if ((tagOf(payload) & kColumnMade) != 0 && node.covers(text, atOf(payload))) {
                seen.columnMade = true;
            }
            return false;
        }
        ++seen.held;
        if (!compare || ((leftSlack || rightSlack) && tagOf(payload) != wanted)) return false;
        const std::size_t at = atOf(payload);
        seen.found = at >= piece.left.size() && at + gap_ + piece.right.size() <= text.size() &&
                     text.compare(at - piece.left.size(), piece.left.size(), piece.left) == 0 &&
                     text.compare(at + gap_, piece.right.size(), piece.right) == 0;
        return seen.found;
    });
    return seen;
}

bool AnchoredIndex::contains(std::string_view text, std::string_view left,
                             std::string_view right) const {
    assert(!left.empty());
    const ScratchTrim trim{*this};
    const Piece piece(left, right, gap_, leftScratch_, rightScratch_);
    prefetchPath(piece);
    lastWalk_.start(left, right);
    for (std::size_t w = 1;; ++w) {
        const Node node = Node::of(piece, w, 0);
        const Visit seen = visit(text, node, piece, true);
        lastWalk_.record(seen);
        if (seen.found) return true;
        if (!seen.exists) return false;  // nor does anything deeper
        if (w < left.size()) continue;
        if (!seen.split) return false;  // it held every address ending in L itself
        if (right.empty()) return anyBelow(text, node);
        if (!seen.columnMade) makeColumn(text, node);
        return inColumn(text, piece);
    }
}

// The addresses below the split node (|L|, 0), by their right sides.
bool AnchoredIndex::inColumn(std::string_view text, const Piece& piece) const {
    const std::size_t w = piece.left.size();
    for (std::size_t v = 1; v <= piece.right.size(); ++v) {
        const Node node = Node::of(piece, w, v);
        const Visit seen = visit(text, node, piece, true);
        if (seen.found) return true;
        if (!seen.exists) return false;
        if (v == piece.right.size()) return seen.split && anyBelow(text, node);
    }
    return false;
}

// Calls take(node, split) for every node below top (top included) that a fingerprint says
// exists: the left children of split left-chain nodes, and the column nodes under them, down
// the right children of split column nodes. Children are named by text: a tail or head one
// character longer, held in a string.
template <class Take>
void AnchoredIndex::forEachBelow(const Node& top, Take&& take) const {
    struct Pending {
        Node node;
        std::string left;
        std::string right;
    };
    std::vector<Pending> pending;
    pending.push_back({top, std::string(top.tail), std::string(top.head)});
    while (!pending.empty()) {
        Pending current = std::move(pending.back());
        pending.pop_back();
        current.node.tail = current.left;
        current.node.head = current.right;
        bool split = false;
        anyIn(current.node, [&](std::uint64_t payload) {
            split = split || isMarker(payload);
            return false;
        });
        if (take(current.node)) return;
        if (!split) continue;
        // All children are looked up at once, so their cache misses overlap.
        // With no gap an "@" is an ordinary character of a tail or head.
        const auto childChar = [&](unsigned char ch) {
            return isAddressChar(static_cast<char>(ch)) && (ch != '@' || gap_ == kNoGap);
        };
        for (int c = 1; c < 128; ++c) {
            const auto ch = static_cast<unsigned char>(c);
            if (!childChar(ch)) continue;
            if (current.node.v == 0) prefetch(current.node.leftChild(ch, {}));
            prefetch(current.node.rightChild(ch, {}));
        }
        for (int c = 1; c < 128; ++c) {
            const auto ch = static_cast<unsigned char>(c);
            if (!childChar(ch)) continue;
            // Only children that exist get their texts: most of the 65 do not.
            if (current.node.v == 0 && split && exists(current.node.leftChild(ch, {}))) {
                pending.push_back(
                    {current.node.leftChild(ch, {}), static_cast<char>(ch) + current.left, {}});
            }
            if (exists(current.node.rightChild(ch, {}))) {
                pending.push_back({current.node.rightChild(ch, {}), current.left,
                                   current.right + static_cast<char>(ch)});
            }
        }
    }
}

// Whether an address at or below a split node holds its tail and head, which are a whole piece:
// its marker's witness does, unless the marker is a stranger's; then the addresses filed
// below it all the same are looked for.
bool AnchoredIndex::anyBelow(std::string_view text, const Node& end) const {
    bool found = false;
    forEachBelow(end, [&](const Node& node) {
        found = anyIn(node, [&](std::uint64_t payload) { return end.covers(text, atOf(payload)); });
        return found;
    });
    return found;
}

// Files every address below the split node top in its column, then marks the column made so
// that later arrivals are filed as they come. Addresses that ended at a split node on the
// way are in that node's column already, and are read from there.
void AnchoredIndex::makeColumn(std::string_view text, const Node& top) const {
    std::vector<std::uint32_t> below;
    std::vector<std::uint32_t> inColumnAlready;
    // A marker's witness counts too: a split column node keeps only its witness for the
    // members whose right side ends there, and those may be the same address many times.
    forEachBelow(top, [&](const Node& node) {
        anyIn(node, [&](std::uint64_t payload) {
            if (top.covers(text, atOf(payload))) {
                (node.v > 0 && node.w == top.w ? inColumnAlready : below).push_back(atOf(payload));
            }
            return false;
        });
        return false;
    });
    std::sort(below.begin(), below.end());
    below.erase(std::unique(below.begin(), below.end()), below.end());
    std::sort(inColumnAlready.begin(), inColumnAlready.end());
    for (const std::uint32_t at : below) {
        if (!std::binary_search(inColumnAlready.begin(), inColumnAlready.end(), at)) {
            fileInColumn(text, top, at);
        }
    }
    if (below.empty() && inColumnAlready.empty()) return;
    const auto ownMarker = [&](std::uint64_t payload) {
        return isMarker(payload) && top.covers(text, atOf(payload));
    };
    std::uint32_t witness = below.empty() ? inColumnAlready.front() : below.front();
    const bool marked = anyIn(top, [&](std::uint64_t payload) {
        if (!ownMarker(payload)) return false;
        witness = atOf(payload);
        return true;
    });
    if (!marked) {
        fileSlot(top, markerPayload(witness, true));
        return;
    }
    replaceIn(
        top, [&](std::uint64_t payload) { return isMarker(payload) && atOf(payload) == witness; },
        markerPayload(witness, true));
}

// Files an address in the column of the split node top, at the first node down its right
// side that is not split.
void AnchoredIndex::fileInColumn(std::string_view text, const Node& top, std::uint32_t at) const {
    const std::string_view right = rightOf(text, at, gap_);
    if (right.empty()) return;
    const auto down = [&](const Node& node, std::size_t v) {
        return node.rightChild(static_cast<unsigned char>(right[v - 1]), right.substr(0, v));
    };
    Node end = top;
    for (std::size_t v = 1; v <= right.size(); ++v) end = down(end, v);
    // Popular right sides end at a split node: one look tells.
    if (anyIn(end, [&](std::uint64_t p) { return isMarker(p) && end.covers(text, atOf(p)); })) {
        return;
    }
    Node ahead = top;
    for (std::size_t v = 1; v <= std::min<std::size_t>(right.size(), 12); ++v) {
        ahead = down(ahead, v);
        prefetch(ahead);
    }
    Node node = top;
    for (std::size_t v = 1; v <= right.size(); ++v) {
        node = down(node, v);
        std::size_t held = 0;
        bool split = false;
        anyIn(node, [&](std::uint64_t payload) {
            if (isMarker(payload)) {
                split = true;
            } else {
                ++held;
            }
            return false;
        });
        if (!split) {
            file(text, node, at, held);
            return;
        }
    }
    fileAtEnd(text, end, at);
}

// An address with no character left for a split node's children: the node's own addresses
// answer for it, unless the node's marker was a stranger's and it holds none.
void AnchoredIndex::fileAtEnd(std::string_view text, const Node& end, std::uint32_t at) const {
    const bool answered =
        anyIn(end, [&](std::uint64_t payload) { return end.covers(text, atOf(payload)); });
    if (!answered) fileSlot(end, entryPayload(at, kEnds));
}

void AnchoredIndex::file(std::string_view text, const Node& node, std::uint32_t at,
                         std::size_t held) const {
    fileSlot(node, entryPayload(at, node.tagFor(text, at)));
    if (held + 1 > capacity_) split(text, node);
}

// Marks a full node split and hands its addresses to its children, by the character beyond
// its tail or head: left-chain nodes to the next node of the chain, or, for an address whose left
// side ends here, to the node's own column; column nodes to the next node down the column.
// An address with nothing beyond the tail or head on the children's side is answered by the
// witness the marker keeps. Children that fill up in turn split the same way.
void AnchoredIndex::split(std::string_view text, const Node& first) const {
    struct Member {
        std::uint32_t at;
        unsigned char next;
    };
    std::vector<Node> full{first};
    std::vector<Member> members;
    while (!full.empty()) {
        const Node node = full.back();
        full.pop_back();
        members.clear();
        bool alreadySplit = false;
        anyIn(node, [&](std::uint64_t payload) {
            if (!node.covers(text, atOf(payload))) return false;
            if (isMarker(payload)) {
                alreadySplit = true;
            } else {
                members.push_back({atOf(payload), tagOf(payload)});
            }
            return false;
        });
        if (members.size() <= capacity_ || alreadySplit) continue;  // strangers were counted
        // The members are known by their offsets now; the text need not be read again.
        eraseIn(node, [&](std::uint64_t payload) {
            return !isMarker(payload) &&
                   std::any_of(members.begin(), members.end(),
                               [&](const Member& m) { return m.at == atOf(payload); });
        });
        fileSlot(node, markerPayload(members.front().at, false));
        for (const Member& member : members) {
            if (member.next == kEnds) {
                const std::size_t after = member.at + gap_;
                const bool rightLeft = after < text.size() && isAddressChar(text[after]);
                if (node.v == 0 && rightLeft) fileInColumn(text, node, member.at);
                continue;
            }
            const Node child =
                node.v == 0
                    ? node.leftChild(member.next, text.substr(member.at - node.w - 1, node.w + 1))
                    : node.rightChild(member.next, text.substr(member.at + gap_, node.v + 1));
            std::size_t held = 0;
            anyIn(child, [&](std::uint64_t payload) {
                held += isMarker(payload) ? 0 : 1;
                return false;
            });
            fileSlot(child, entryPayload(member.at, child.tagFor(text, member.at)));
            if (held + 1 == capacity_ + 1) full.push_back(child);
        }
    }
}

void AnchoredIndex::add(std::string_view text, std::size_t at) {
    const ScratchTrim trim{*this};
    const Piece piece(leftOf(text, at), rightOf(text, at, gap_), gap_, leftScratch_, rightScratch_);
    const auto at32 = static_cast<std::uint32_t>(at);
    // An address is usually filed right after it was asked for: that walk is not repeated.
    const bool walked = lastWalk_.isOf(piece.left, piece.right);
    if (!walked) prefetchPath(piece);
    for (std::size_t w = 1;; ++w) {
        const Node node = Node::of(piece, w, 0);
        const Visit seen = walked && w <= lastWalk_.seen.size() ? lastWalk_.seen[w - 1]
                                                                : visit(text, node, piece, false);
        if (!seen.split) {
            file(text, node, at32, seen.held);
            return;
        }
        const bool ends = w == piece.left.size();
        // An address that ends at a split node goes to its column, made or not.
        if (!piece.right.empty() && (seen.columnMade || ends)) fileInColumn(text, node, at32);
        if (ends) {
            if (piece.right.empty()) fileAtEnd(text, node, at32);
            return;
        }
    }
}

}  // namespace quarnel
