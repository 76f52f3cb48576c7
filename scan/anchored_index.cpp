#include "anchored_index.h"

#include <algorithm>
#include <cassert>

#include "address_chars.h"

namespace quarnel {
namespace {

// A payload: the offset of an address's "@" in the text, the character that follows the
// node's window on the side its children grow (0 when there is none), and whether the slot
// is the marker of a split node rather than an address.
constexpr std::uint64_t kSplitBit = std::uint64_t{1} << 39;
constexpr int kTagShift = 32;

std::uint64_t payloadOf(std::uint32_t at, unsigned char tag, bool split) {
    return (split ? kSplitBit : 0) | (std::uint64_t{tag} << kTagShift) | at;
}
std::uint32_t atOf(std::uint64_t payload) { return static_cast<std::uint32_t>(payload); }
unsigned char tagOf(std::uint64_t payload) {
    return static_cast<unsigned char>((payload >> kTagShift) & 0x7F);
}
bool isSplit(std::uint64_t payload) { return (payload & kSplitBit) != 0; }

// The sides are hashed outwards from the "@", one character a step, so a child's hash is its
// parent's and one step.
constexpr std::uint64_t kLeftSeed = 0x243F6A8885A308D3ULL;
constexpr std::uint64_t kRightSeed = 0x13198A2E03707344ULL;

std::uint64_t step(std::uint64_t hash, char c) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 29);
}

std::uint64_t keyOf(std::uint64_t left, std::uint64_t right, std::size_t w, std::size_t v) {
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
std::string_view rightOf(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && isAddressChar(text[end])) ++end;
    return text.substr(at + 1, end - at - 1);
}

}  // namespace

// A piece's two sides with the hashes of every window on them.
struct AnchoredIndex::Piece {
    std::string_view left;
    std::string_view right;
    std::vector<std::uint64_t> leftHash;   // [w]: the last w characters of left
    std::vector<std::uint64_t> rightHash;  // [v]: the first v characters of right

    Piece(std::string_view l, std::string_view r) : left(l), right(r) {
        leftHash.resize(left.size() + 1);
        leftHash[0] = kLeftSeed;
        for (std::size_t w = 1; w <= left.size(); ++w) {
            leftHash[w] = step(leftHash[w - 1], left[left.size() - w]);
        }
        rightHash.resize(right.size() + 1);
        rightHash[0] = kRightSeed;
        for (std::size_t v = 1; v <= right.size(); ++v) {
            rightHash[v] = step(rightHash[v - 1], right[v - 1]);
        }
    }
};

// A node: its depths, the hashes of its windows and the windows themselves.
struct AnchoredIndex::Node {
    std::size_t w;
    std::size_t v;
    std::uint64_t leftHash;
    std::uint64_t rightHash;
    std::string_view leftWindow;
    std::string_view rightWindow;


    static Node of(const Piece& piece, std::size_t w, std::size_t v) {
        return {w,
                v,
                piece.leftHash[w],
                piece.rightHash[v],
                piece.left.substr(piece.left.size() - w),
                piece.right.substr(0, v)};
    }

    // Whether the address with its "@" at text[at] has this node's windows.
    bool covers(std::string_view text, std::size_t at) const {
        return at >= w && at + v < text.size() &&
               text.compare(at - w, w, leftWindow) == 0 &&
               text.compare(at + 1, v, rightWindow) == 0;
    }

    // The character of the address at text[at] just beyond this node's window, on the side
    // its children grow; 0 when the address ends there.
    unsigned char tagFor(std::string_view text, std::size_t at) const {
        if (v == 0) {
            return at > w && isAddressChar(text[at - w - 1])
                       ? static_cast<unsigned char>(text[at - w - 1])
                       : 0;
        }
        const std::size_t next = at + 1 + v;
        return next < text.size() && isAddressChar(text[next])
                   ? static_cast<unsigned char>(text[next])
                   : 0;
    }
};

std::uint64_t AnchoredIndex::keyOf(const Node& node) const {
    return quarnel::keyOf(node.leftHash, node.rightHash, node.w, node.v);
}

// Shallow nodes live in the slot table. Their fingerprints carry w and v modulo 16 as they
// are, so two shallow nodes of which one covers the other's windows (the only strangers the
// text cannot tell apart) never share a fingerprint. Deeper nodes, which only long shared
// tails and heads make, are filed under their full 64-bit keys.
bool AnchoredIndex::isShallow(const Node& node) { return node.w < 16 && node.v < 16; }

std::uint64_t AnchoredIndex::tableHashOf(const Node& node) const {
    const std::uint64_t hashed = quarnel::keyOf(keyOf(node) & keyMask_, 0, 0, 0);
    const std::uint64_t depths = node.w | (node.v << 4);
    return (hashed & ~(std::uint64_t{0xFF} << SlotTable::kFingerprintShift)) |
           (depths << SlotTable::kFingerprintShift);
}

template <class Visit>
bool AnchoredIndex::anyIn(const Node& node, Visit&& visit) const {
    if (isShallow(node)) return slots_.anyOf(tableHashOf(node), visit);
    const auto [first, last] = deep_.equal_range(keyOf(node));
    for (auto i = first; i != last; ++i) {
        if (visit(i->second)) return true;
    }
    return false;
}

void AnchoredIndex::fileSlot(const Node& node, std::uint64_t payload) {
    if (isShallow(node)) {
        slots_.insert(tableHashOf(node), payload);
    } else {
        deep_.emplace(keyOf(node), payload);
    }
}

template <class Remove>
void AnchoredIndex::eraseIn(const Node& node, Remove&& remove) {
    if (isShallow(node)) {
        slots_.eraseIf(tableHashOf(node), remove);
        return;
    }
    const auto [first, last] = deep_.equal_range(keyOf(node));
    for (auto i = first; i != last;) i = remove(i->second) ? deep_.erase(i) : std::next(i);
}

bool AnchoredIndex::exists(const Node& node) const {
    return anyIn(node, [](std::uint64_t) { return true; });
}

bool AnchoredIndex::isReal(std::string_view text, const Node& node) const {
    return anyIn(node, [&](std::uint64_t payload) { return node.covers(text, atOf(payload)); });
}

bool AnchoredIndex::splitWitness(std::string_view text, const Node& node,
                                 std::uint32_t& witness) const {
    return anyIn(node, [&](std::uint64_t payload) {
        if (!isSplit(payload) || !node.covers(text, atOf(payload))) return false;
        witness = atOf(payload);
        return true;
    });
}

// Nodes of a path exist from its root down to some depth; a lookup by fingerprint can only
// err by finding a node that is not there, so a binary search over fingerprints, checked
// against the text at its end, finds that depth. Should the check fail (fingerprints of two
// nodes met), the path is walked node by node with every node checked.
std::size_t AnchoredIndex::deepestOnLeftChain(std::string_view text, const Piece& piece) const {
    std::size_t lo = 0;  // depth 0 stands for "nothing filed yet"
    std::size_t hi = piece.left.size() + 1;
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (exists(Node::of(piece, mid, 0)) ? lo : hi) = mid;
    }
    if (lo == 0 || isReal(text, Node::of(piece, lo, 0))) return lo;
    std::size_t w = 0;
    while (w < piece.left.size() && isReal(text, Node::of(piece, w + 1, 0))) ++w;
    return w;
}

std::size_t AnchoredIndex::deepestInColumn(std::string_view text, const Piece& piece,
                                           std::size_t w) const {
    std::size_t lo = 0;  // (w, 0) is known to be split
    std::size_t hi = piece.right.size() + 1;
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (exists(Node::of(piece, w, mid)) ? lo : hi) = mid;
    }
    if (lo == 0 || isReal(text, Node::of(piece, w, lo))) return lo;
    std::size_t v = 0;
    while (v < piece.right.size() && isReal(text, Node::of(piece, w, v + 1))) ++v;
    return v;
}

AnchoredIndex::Stop AnchoredIndex::walk(std::string_view text, const Piece& piece) const {
    Stop stop;
    stop.w = deepestOnLeftChain(text, piece);
    if (stop.w == 0) return stop;
    stop.split = splitWitness(text, Node::of(piece, stop.w, 0), stop.witness);
    if (!stop.split || stop.w < piece.left.size()) return stop;
    stop.v = deepestInColumn(text, piece, stop.w);
    if (stop.v > 0) stop.split = splitWitness(text, Node::of(piece, stop.w, stop.v), stop.witness);
    return stop;
}

bool AnchoredIndex::contains(std::string_view text, std::string_view left,
                             std::string_view right) const {
    assert(!left.empty());
    const Piece piece(left, right);
    const Stop stop = walk(text, piece);
    if (stop.w == 0) return false;
    if (stop.split) return stop.w == left.size() && stop.v == right.size();

    // An unsplit node: compare its addresses, the character beyond the window first.
    const Node node = Node::of(piece, stop.w, stop.v);
    const bool leftSlack = stop.v == 0 && left.size() > stop.w;
    const bool rightSlack = stop.v > 0 && right.size() > stop.v;
    const unsigned char wanted = leftSlack    ? left[left.size() - stop.w - 1]
                                 : rightSlack ? right[stop.v]
                                              : 0;
    return anyIn(node, [&](std::uint64_t payload) {
        if (isSplit(payload)) return false;
        if ((leftSlack || rightSlack) && tagOf(payload) != wanted) return false;
        const std::size_t at = atOf(payload);
        return at >= left.size() && at + right.size() < text.size() &&
               text.compare(at - left.size(), left.size(), left) == 0 &&
               text.compare(at + 1, right.size(), right) == 0;
    });
}

void AnchoredIndex::add(std::string_view text, std::size_t at) {
    const Piece piece(leftOf(text, at), rightOf(text, at));
    const auto at32 = static_cast<std::uint32_t>(at);
    const std::size_t k = deepestOnLeftChain(text, piece);
    if (k == 0) {
        fileIn(text, Node::of(piece, 1, 0), at32);
        return;
    }
    std::uint32_t witness = 0;
    const bool kSplit = splitWitness(text, Node::of(piece, k, 0), witness);
    // Every node above k is split, and k too when its marker says so.
    const std::size_t splitDepth = kSplit ? k : k - 1;
    if (!kSplit) {
        fileIn(text, Node::of(piece, k, 0), at32);
    } else if (piece.left.size() > k) {
        fileIn(text, Node::of(piece, k + 1, 0), at32);
    }
    for (std::size_t w = 1; w <= splitDepth; ++w) fileInColumn(text, piece, w);
}

void AnchoredIndex::fileInColumn(std::string_view text, const Piece& piece, std::size_t w) {
    if (piece.right.empty()) return;  // the witness of (w, 0) covers it
    const std::size_t j = deepestInColumn(text, piece, w);
    const auto at = static_cast<std::uint32_t>(piece.right.data() - 1 - text.data());
    if (j == 0) {
        fileIn(text, Node::of(piece, w, 1), at);
        return;
    }
    std::uint32_t witness = 0;
    const Node node = Node::of(piece, w, j);
    if (!splitWitness(text, node, witness)) {
        fileIn(text, node, at);
    } else if (piece.right.size() > j) {
        fileIn(text, Node::of(piece, w, j + 1), at);
    }
}

void AnchoredIndex::fileIn(std::string_view text, const Node& node, std::uint32_t at) {
    std::size_t held = 0;
    anyIn(node, [&](std::uint64_t payload) {
        held += isSplit(payload) ? 0 : 1;
        return false;
    });
    fileSlot(node, payloadOf(at, node.tagFor(text, at), false));
    if (held + 1 > capacity_) split(text, node);
}

// Turns a full node into a split one. Its addresses move to the children, which may split
// in turn; the work list keeps deep cascades (thousands of addresses sharing a long tail)
// off the call stack.
void AnchoredIndex::split(std::string_view text, const Node& first) {
    struct Move {
        Node node;
        std::uint32_t at;
    };
    std::vector<Node> full{first};
    std::vector<std::uint32_t> members;
    while (!full.empty()) {
        const Node node = full.back();
        full.pop_back();
        members.clear();
        anyIn(node, [&](std::uint64_t payload) {
            if (!isSplit(payload) && node.covers(text, atOf(payload))) {
                members.push_back(atOf(payload));
            }
            return false;
        });
        if (members.size() <= capacity_) continue;  // fingerprints of another node counted
        eraseIn(node, [&](std::uint64_t payload) {
            return !isSplit(payload) && node.covers(text, atOf(payload));
        });
        fileSlot(node, payloadOf(members.front(), 0, true));

        std::vector<Move> moves;
        for (const std::uint32_t at : members) {
            const unsigned char next = node.tagFor(text, at);
            if (node.v == 0) {
                if (next != 0) {
                    const std::size_t w = node.w + 1;
                    moves.push_back({{w, 0, step(node.leftHash, static_cast<char>(next)),
                                      node.rightHash, text.substr(at - w, w), {}},
                                     at});
                }
                if (at + 1 < text.size() && isAddressChar(text[at + 1])) {
                    moves.push_back({{node.w, 1, node.leftHash, step(node.rightHash, text[at + 1]),
                                      node.leftWindow, text.substr(at + 1, 1)},
                                     at});
                }
            } else if (next != 0) {
                const std::size_t v = node.v + 1;
                moves.push_back({{node.w, v, node.leftHash,
                                  step(node.rightHash, static_cast<char>(next)), node.leftWindow,
                                  text.substr(at + 1, v)},
                                 at});
            }
        }
        for (const Move& move : moves) {
            std::size_t held = 0;
            anyIn(move.node, [&](std::uint64_t payload) {
                held += isSplit(payload) ? 0 : 1;
                return false;
            });
            fileSlot(move.node, payloadOf(move.at, move.node.tagFor(text, move.at), false));
            if (held + 1 == capacity_ + 1) full.push_back(move.node);
        }
    }
}

}  // namespace quarnel
