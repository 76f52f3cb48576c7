// The results text's bytes never move while it grows, and a keeper of them holds them, as they
// were, past the text's clear: the text goes on elsewhere, and never writes where they lie.

#include "scan/index/growing_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quarnel::GrowingText;

// Larger than a commit step, so a clear would give memory back.
std::string bytesOfSize(std::size_t size, char c) {
    return std::string(size, c);
}

TEST(GrowingText, KeptBytesOutliveItsClearAndItsNewText) {
    GrowingText text;
    if (!text.bytesStay()) GTEST_SKIP() << "no range of address space here";
    const std::string first = bytesOfSize(std::size_t{9} << 20, 'a');
    text.append(first);
    const char* const kept = text.data();
    std::shared_ptr<const void> keeper = text.share();
    ASSERT_NE(keeper, nullptr);

    text.clear();
    EXPECT_EQ(text.size(), 0u);
    text.append(bytesOfSize(std::size_t{6} << 20, 'b'));
    EXPECT_NE(text.data(), kept);
    EXPECT_EQ(std::string(kept, first.size()), first);

    // Kept no more: the next clear empties the text where it is, as an unshared one does.
    const char* const second = text.data();
    text.clear();
    text.append("c@d.example");
    EXPECT_EQ(text.data(), second);
    EXPECT_EQ(text.view(), "c@d.example");
}

TEST(GrowingText, KeeperOutlivesTheText) {
    std::shared_ptr<const void> keeper;
    const char* kept = nullptr;
    {
        GrowingText text;
        if (!text.bytesStay()) GTEST_SKIP() << "no range of address space here";
        text.append("a@b.example");
        kept = text.data();
        keeper = text.share();
    }
    EXPECT_EQ(std::string(kept, 11), "a@b.example");
}

}  // namespace
