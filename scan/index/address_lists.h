#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace quarnel {

// Lists of address names (see AddressText), one per domain, kept only to read every address of
// a domain again, in the order added, when a pooled trie is made.
//
// Names added to a list mostly increase (offsets in a text, numbers in a shard), and a domain's
// follow one another closely, so each is kept as its difference from the one before, modulo
// 2^32, in groups of seven bits, the low group first, the top bit of a byte saying that another
// follows: 1 to 5 bytes, about 2 in a real list where a name took 8. A difference is never 0 (the
// same name twice is the same address, listed once), so no number begins with a zero byte, and
// the zero bytes left at a block's end close it. A number never spans two blocks. A list's first
// name needs no block: a domain with one address takes none.
class AddressLists {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // One list's ends; a name is below kNone.
    struct List {
        std::uint32_t first = kNone;  // its first name, kNone while empty
        std::uint32_t last = kNone;   // its last name
        std::uint32_t head = kNone;   // its first block, or kNone
        std::uint32_t tail = kNone;   // its last block
        std::uint8_t fill = 0;        // bytes used in the last block
    };

    void clear() { blocks_ = {}; }

    void append(List& list, std::uint32_t name);

    // Calls visit(name) for every name of the list, in the order appended.
    template <class Visit>
    void forEach(const List& list, Visit&& visit) const {
        if (list.first == kNone) return;
        std::uint32_t name = list.first;
        visit(name);
        for (std::uint32_t b = list.head; b != kNone; b = blocks_[b].next) {
            const Block& block = blocks_[b];
            for (std::size_t i = 0; i < kBlockBytes && block.bytes[i] != 0;) {
                std::uint32_t difference = 0;
                for (int shift = 0;; shift += 7) {
                    const std::uint8_t byte = block.bytes[i++];
                    difference |= std::uint32_t{byte & 0x7Fu} << shift;
                    if ((byte & 0x80u) == 0) break;
                }
                name += difference;
                visit(name);
            }
        }
    }

    std::size_t bytes() const { return blocks_.size() * sizeof(Block); }

private:
    static constexpr std::size_t kBlockBytes = 28;
    static constexpr std::size_t kLongestNumber = 5;  // 32 bits in groups of seven

    struct Block {
        std::uint32_t next = kNone;
        std::uint8_t bytes[kBlockBytes] = {};
    };
    static_assert(sizeof(Block) == 32);

    // A deque, so that growing never copies the blocks.
    std::deque<Block> blocks_;
};

}  // namespace quarnel
