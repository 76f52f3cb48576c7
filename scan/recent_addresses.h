#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quarnel {

// The addresses added most recently, by their whole text, so that a candidate met again is
// known for a repeat with one look instead of a walk through the index. Files repeat the
// addresses they hold, mostly soon after and mostly the common ones, so a fixed table that
// forgets under pressure catches most repeats in fixed memory.
//
// A slot holds where an address starts in the text and a fingerprint of its hash; a look is
// checked against the text, so "held" always means the piece occurs there. "Not held" says
// nothing: the caller asks its index.
class RecentAddresses {
public:
    // 1 MiB: small enough to stay in the cache, since every candidate looks here first.
    static constexpr int kSlotBits = 17;

    void clear() { slots_.reset(); }

    // Remembers an address that starts at text[begin].
    void remember(std::string_view address, std::size_t begin);

    // True when a remembered address equals piece, which then occurs in the text.
    bool holds(std::string_view text, std::string_view piece) const;

    std::size_t bytes() const { return slots_ ? (std::size_t{1} << kSlotBits) * 8 : 0; }

private:
    std::unique_ptr<std::uint64_t[]> slots_;
};

}  // namespace quarnel
