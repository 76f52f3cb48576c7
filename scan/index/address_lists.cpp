/*
 * Encodes each name's gap from the list's last name and copies the bytes into a block pool shared
 * by the lists, chaining on another block when the tail lacks room.
 */
#include "scan/index/address_lists.h"

#include <cstring>

namespace quarnel {

void AddressLists::append(List& list, std::uint32_t name) {
    if (list.first == kNone) {
        list.first = name;
        list.last = name;
        return;
    }
    std::uint32_t difference = name - list.last;  // modulo 2^32: any order reads back
    // Catches only a repeat of the last name; an earlier name wraps round and is filed again.
    if (difference == 0) return;
    list.last = name;
    std::uint8_t number[kLongestNumber];
    std::size_t size = 0;
    // A difference of 300 gives 0xAC, then 0x02.
    for (; difference >= 0x80u; difference >>= 7) {
        number[size++] = static_cast<std::uint8_t>(difference | 0x80u);
    }
    number[size++] = static_cast<std::uint8_t>(difference);
    if (list.tail == kNone || list.fill + size > kBlockBytes) {
        // The size before emplace_back is the new block's index.
        const auto added = static_cast<std::uint32_t>(blocks_.size());
        blocks_.emplace_back();
        if (list.tail == kNone) {
            list.head = added;
        } else {
            blocks_[list.tail].next = added;
        }
        list.tail = added;
        list.fill = 0;
    }
    std::memcpy(blocks_[list.tail].bytes + list.fill, number, size);
    list.fill = static_cast<std::uint8_t>(list.fill + size);
}

}  // namespace quarnel
