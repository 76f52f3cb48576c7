/*
 * Keeps a table in which the hash of an address picks one slot, and a later address overwrites
 * whatever was there. Each slot packs a 24-bit fingerprint above a 40-bit place. A lookup rejects
 * on the fingerprint first and then compares the text itself.
 */
#include "scan/recent_addresses.h"

#include <cstring>

namespace quarnel {
namespace {

constexpr int kPlaceBits = 40;
constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;

// Eight bytes a step: addresses are short and this runs for every candidate.
std::uint64_t hashOf(std::string_view piece) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ piece.size();
    std::size_t i = 0;
    for (; i + 8 <= piece.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, piece.data() + i, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    std::uint64_t last = 0;
    std::memcpy(&last, piece.data() + i, piece.size() - i);
    hash = (hash ^ last) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 29);
}

std::size_t slotOf(std::uint64_t hash) {
    return static_cast<std::size_t>(hash >> (64 - RecentAddresses::kSlotBits));
}
// The fingerprint: hash bits below those that chose the slot.
std::uint64_t fingerprintOf(std::uint64_t hash) {
    // The left shift drops the 17 slot bits and the right shift keeps the next 24, bits 46 to 23.
    return (hash << RecentAddresses::kSlotBits) >> kPlaceBits;
}

}  // namespace

void RecentAddresses::remember(std::string_view address, std::size_t begin) {
    // begin + 1 must fit in 40 bits, or it would spill into the fingerprint.
    if (address.empty() || begin >= kPlaceMask) return;
    if (!slots_) slots_ = std::make_unique<std::uint64_t[]>(std::size_t{1} << kSlotBits);
    const std::uint64_t hash = hashOf(address);
    // The place is stored plus one, so 0 can mean an empty slot.
    slots_[slotOf(hash)] = (fingerprintOf(hash) << kPlaceBits) | (begin + 1);
}

bool RecentAddresses::holds(std::string_view text, std::string_view piece) const {
    if (!slots_ || piece.empty()) return false;
    const std::uint64_t hash = hashOf(piece);
    const std::uint64_t slot = slots_[slotOf(hash)];
    if (slot == 0 || (slot >> kPlaceBits) != fingerprintOf(hash)) return false;
    const std::size_t begin = (slot & kPlaceMask) - 1;
    // The length test comes first because substr throws when begin lies past the end of text.
    return begin + piece.size() <= text.size() && text.substr(begin, piece.size()) == piece;
}

}  // namespace quarnel
