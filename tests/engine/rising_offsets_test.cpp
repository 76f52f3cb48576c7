// The offsets read back by index as pushed, where their 16-bit distances have edges: a group's
// first, the largest distance kept in 16 bits and the first kept whole, offsets that fall, and
// groups that begin after a whole one.

#include "scan/index/rising_offsets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using quarnel::RisingOffsets;

TEST(RisingOffsets, ReadsBackEveryOffset) {
    const std::uint32_t group = RisingOffsets::kGroup;
    struct Case {
        const char* what;
        std::vector<std::uint32_t> steps;  // each offset's difference from the one before
    };
    const std::vector<Case> cases = {
        {"rising slowly", {3, 30, 31, 29, 40, 1, 0, 27}},
        {"the last distance in 16 bits, then the first beyond", {0xFFFE, 1, 1, 0x10000}},
        {"a jump of 64 KiB within a group", {10, 20, 0x10000, 5, 5}},
        {"falling", {1000, 0xFFFFFFFFu, 0xFFFFFF00u, 7}},
        {"near the top of 32 bits", {0xFFFFFF00u, 0x80, 0x7F}},
    };
    for (const Case& c : cases) {
        // Each case begins anew at every offset within a group, so its edges meet the groups'
        // firsts too.
        for (std::uint32_t lead = 0; lead < group; ++lead) {
            RisingOffsets offsets;
            std::vector<std::uint32_t> plain;
            std::uint32_t offset = 0;
            for (std::uint32_t i = 0; i < lead; ++i) plain.push_back(offset += 2);
            for (const std::uint32_t step : c.steps) plain.push_back(offset += step);
            for (std::uint32_t i = 0; i < 2 * group; ++i) plain.push_back(offset += 3);
            for (const std::uint32_t o : plain) offsets.push_back(o);
            ASSERT_EQ(offsets.size(), plain.size()) << c.what;
            for (std::size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(offsets[i], plain[i]) << c.what << ", lead " << lead << ", at " << i;
            }
        }
    }
}

TEST(RisingOffsets, KeepsAboutTwoBytesAnOffsetWhereTheyRiseSlowly) {
    std::mt19937 rng(3);
    RisingOffsets offsets;
    std::uint32_t offset = 0;
    for (int i = 0; i < 100000; ++i) offsets.push_back(offset += 20 + rng() % 400);
    EXPECT_LT(offsets.bytes(), std::size_t{100000} * 9 / 4);
}

}  // namespace
