#pragma once

#include <cstdint>

namespace quarnel::trie_cells {

// The tries of the address index keep their nodes in cell tables: a cell's tag says whether
// its node is inner or a leaf, and a trie of edges stores each edge under the parent node and
// the (ASCII) character, with the child as the cell's value.
inline constexpr std::uint32_t kInner = 0;
inline constexpr std::uint32_t kLeaf = 1;

inline std::uint64_t edgeKey(std::uint32_t node, char c) {
    return (std::uint64_t{node} << 7) | static_cast<unsigned char>(c);
}

}  // namespace quarnel::trie_cells
