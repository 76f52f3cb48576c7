#include "results_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quarnel::ResultsText;

TEST(ResultsText, AddsWithSeparatorAndReplacesABlankText) {
    ResultsText found;
    EXPECT_TRUE(found.isBlank());
    found.add("ab@cd.ef", ",");
    found.add("gh@ij.kl", ",");
    EXPECT_EQ(found.text(), "ab@cd.ef,gh@ij.kl");

    found.assign("   ");
    EXPECT_TRUE(found.isBlank());
    found.add("mn@op.qr", ",");
    EXPECT_EQ(found.text(), "mn@op.qr");
    EXPECT_FALSE(found.contains("ab@cd.ef"));

    found.assign(" \t ");  // a tab is not a blank
    EXPECT_FALSE(found.isBlank());
}

struct ContainsCase {
    std::string text;
    std::string piece;
    bool found;
};

class ResultsTextContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(ResultsTextContains, AnswersAsThePlainSearch) {
    const ResultsText found(GetParam().text);
    EXPECT_EQ(found.contains(GetParam().piece), GetParam().found)
        << GetParam().piece << " in " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ResultsTextContains,
    ::testing::Values(ContainsCase{"john.smith@example.com", "john.smith@example.com", true},
                      ContainsCase{"john.smith@example.com", "smith@example.com", true},
                      ContainsCase{"john.smith@example.com", "h@exam", true},
                      ContainsCase{"john.smith@example.com", "n.smith@example.co", true},
                      ContainsCase{"john.smith@example.com", "John.smith@example.com", false},
                      ContainsCase{"john.smith@example.com", "xjohn.smith@example.com", false},
                      ContainsCase{"a@bc,john@example.com", "a@bcjohn", false},
                      ContainsCase{"john.smith@example.com", "smith", true},
                      ContainsCase{"john.smith@example.com", "x@y", false},
                      ContainsCase{"john@ex,ample.com", "john@example", false},
                      // texts the scan never makes: a run with two "@", a separator of letters
                      ContainsCase{"a@b@cdef.gh", "b@cdef", true},
                      ContainsCase{"ab@cdefXYgh@ijkl", "fXYgh@ij", true},
                      ContainsCase{"", "a@bcde", false}));

TEST(ResultsText, SeparatorOfAddressCharactersStaysExact) {
    ResultsText found;
    found.add("ab@cdef", "zz");
    found.add("gh@ijkl", "zz");
    EXPECT_TRUE(found.contains("efzzgh@ijkl"));
    EXPECT_TRUE(found.contains("gh@ijkl"));
}

TEST(ResultsText, ClearForgetsEverything) {
    ResultsText found;
    found.add("ab@cdefg", ",");
    EXPECT_TRUE(found.contains("b@cde"));
    found.clear();
    EXPECT_FALSE(found.contains("b@cde"));
    EXPECT_FALSE(found.contains("ab@cdefg"));
    EXPECT_EQ(found.text(), "");
}

}  // namespace
