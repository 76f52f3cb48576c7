#pragma once

#include <cstdint>

namespace quarnel {

// The longest results text, in bytes, that its indexes describe: they name places in it by
// 32-bit offsets (the address tries' leaves and addresses), and the piece index has chunks of
// blocks for this much text and no more. Every index takes its bound from this one figure.
//
// A text that grows past it is from then on answered by searching it plainly: the answers stay
// exact, each question costs a read of the whole text, and the indexes take nothing more in.
inline constexpr std::uint64_t kMaxIndexedText = 0xFFFFFFFFu;

}  // namespace quarnel
