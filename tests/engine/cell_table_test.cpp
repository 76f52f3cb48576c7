// The cell table against a plain multimap of the same cells, through every shard's growth up to
// its fullest load: a key stored twice keeps both cells, a key never stored is missed (its probe
// ends at an empty cell however full the shard), and a cell keeps its value and tag as its shard
// grows around it.

#include "scan/index/cell_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using quarnel::CellTable;

// The values and tags stored under key, in the table and in the plain map.
std::multiset<std::uint64_t> cellsOf(const CellTable& table, std::uint64_t key) {
    std::multiset<std::uint64_t> found;
    table.anyOf(key, [&](const CellTable::Cell& cell) {
        found.insert((std::uint64_t{cell.tag()} << 32) | cell.value());
        return false;
    });
    return found;
}
std::multiset<std::uint64_t> cellsOf(const std::multimap<std::uint64_t, std::uint64_t>& plain,
                                     std::uint64_t key) {
    std::multiset<std::uint64_t> found;
    const auto [begin, end] = plain.equal_range(key);
    for (auto it = begin; it != end; ++it) found.insert(it->second);
    return found;
}

TEST(CellTableTest, AnswersAsAPlainMapThroughEveryGrowth) {
    std::mt19937_64 random(7);
    CellTable table;
    std::multimap<std::uint64_t, std::uint64_t> plain;
    std::vector<std::uint64_t> keys;
    // About 200 cells a shard at the end: each shard grows eight times or so, and the checks
    // between fall at every load a shard passes through.
    for (std::size_t round = 0; round < 40; ++round) {
        for (std::size_t i = 0; i < 5000; ++i) {
            // A tenth of the keys again, which keeps both cells; the top bit of a value too.
            const std::uint64_t key = !keys.empty() && random() % 10 == 0
                                          ? keys[random() % keys.size()]
                                          : random() & CellTable::kKeyMask;
            const auto value = static_cast<std::uint32_t>(random());
            const auto tag = static_cast<std::uint32_t>(random() & 1);
            table.insert(key, value, tag);
            plain.emplace(key, (std::uint64_t{tag} << 32) | value);
            keys.push_back(key);
        }
        for (std::size_t i = 0; i < 500; ++i) {
            const std::uint64_t key = keys[random() % keys.size()];
            ASSERT_EQ(cellsOf(table, key), cellsOf(plain, key)) << "key " << key;
            const std::uint64_t absent = random() & CellTable::kKeyMask;
            if (plain.count(absent) == 0) {
                ASSERT_EQ(table.find(absent), nullptr);
            }
        }
    }
    EXPECT_GE(table.bytes(), plain.size() * sizeof(CellTable::Cell));
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(keys.front()), nullptr);
}

}  // namespace
