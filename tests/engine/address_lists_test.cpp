// The address lists against the names appended, where their encoding has edges: differences at
// the borders of each 7-bit group up to a full 32 bits, names that fall (modulo 2^32), the same
// name again, numbers that meet a block's end, and many lists whose blocks interleave.

#include "scan/index/address_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using quarnel::AddressLists;

std::vector<std::uint32_t> read(const AddressLists& lists, const AddressLists::List& list) {
    std::vector<std::uint32_t> names;
    lists.forEach(list, [&](std::uint32_t name) { names.push_back(name); });
    return names;
}

TEST(AddressLists, ReadsBackEveryNameInOrder) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> names;
        std::vector<std::uint32_t> expected;  // the names, where not the same
    };
    const std::vector<Case> cases = {
        {"empty", {}, {}},
        {"one name, even 0", {0}, {}},
        {"differences at group borders",
         {0, 1, 128, 255, 16639, 16640, 2113791, 2113792, 270549119, 270549120, 0xFFFFFFFEu},
         {}},
        {"falling names", {4000000000u, 7, 6, 0, 0xFFFFFFFEu, 1}, {}},
        {"the same name again is listed once", {5, 5, 9, 9, 9, 5}, {5, 9, 5}},
    };
    for (const Case& c : cases) {
        AddressLists lists;
        AddressLists::List list;
        for (const std::uint32_t name : c.names) lists.append(list, name);
        EXPECT_EQ(read(lists, list), c.expected.empty() ? c.names : c.expected) << c.what;
    }
}

// Numbers of every length, so that each meets a block's end at every offset, in lists whose
// blocks follow one another in the pool.
TEST(AddressLists, ManyListsOfNumbersOfEveryLength) {
    std::mt19937 rng(7);
    AddressLists lists;
    std::vector<AddressLists::List> ends(9);
    std::vector<std::vector<std::uint32_t>> plain(ends.size());
    for (int i = 0; i < 20000; ++i) {
        const std::size_t which = rng() % ends.size();
        const int bits = static_cast<int>(rng() % 33);
        const std::uint32_t step =
            bits == 0
                ? 1
                : std::max<std::uint32_t>(1, static_cast<std::uint32_t>(rng()) >> (32 - bits));
        const std::uint32_t name = plain[which].empty() ? static_cast<std::uint32_t>(rng()) % 1000
                                                        : plain[which].back() + step;
        if (name == 0xFFFFFFFFu || (!plain[which].empty() && name == plain[which].back())) continue;
        lists.append(ends[which], name);
        plain[which].push_back(name);
    }
    for (std::size_t l = 0; l < ends.size(); ++l) EXPECT_EQ(read(lists, ends[l]), plain[l]) << l;
    lists.clear();
    EXPECT_EQ(lists.bytes(), 0u);
}

}  // namespace
