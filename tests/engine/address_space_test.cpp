// The system calls behind the results text and the short grams' bitmaps: what is committed
// holds what is written, and what is given back is given back for real.

#include "scan/index/address_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

namespace address_space = quarnel::address_space;

TEST(AddressSpace, DecommittedMemoryComesBackZeroedAndTheRestKeepsItsBytes) {
    constexpr std::size_t kStep = std::size_t{1} << 20;
    char* const base = address_space::reserve(8 * kStep);
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(address_space::commit(base, 2 * kStep));
    EXPECT_TRUE(std::all_of(base, base + 2 * kStep, [](char c) { return c == 0; }));
    std::memset(base, 'x', 2 * kStep);

    address_space::decommit(base + kStep, kStep);
    ASSERT_TRUE(address_space::commit(base + kStep, 3 * kStep));
    EXPECT_TRUE(std::all_of(base, base + kStep, [](char c) { return c == 'x'; }));
    EXPECT_TRUE(std::all_of(base + kStep, base + 4 * kStep, [](char c) { return c == 0; }));
    address_space::release(base, 8 * kStep);
}

}  // namespace
