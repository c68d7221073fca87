// The sizes that tests give the program: each named size replaced, and
// anything else refused with a word on what is wrong.
#include "filter_sizes.h"

#include <gtest/gtest.h>

#include <string>

#include "threshold_inputs.h"

namespace qzt38::cli::test {
namespace {

TEST(FilterSizes, NamedSizesReplaceTheDefaults) {
    std::string fault;
    const std::optional<FilterSizes> sizes = ParseFilterSizes("piece=7,longLine=40,processors=1", fault);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->piece, 7u);
    EXPECT_EQ(sizes->longLine, 40u);
    EXPECT_EQ(sizes->processors, 1u);
    EXPECT_EQ(sizes->block, FilterSizes{}.block);
    EXPECT_TRUE(ParseFilterSizes("", fault));
}

// What tests hand the program is read back as the sizes they use, every
// size included: the small ones differ from the defaults in each.
TEST(FilterSizes, TheirTextReadsBackAsThem) {
    FilterSizes sizes = threshold_inputs::Small();
    std::string fault;
    EXPECT_EQ(ParseFilterSizes(FilterSizesText(sizes), fault), sizes);
    EXPECT_EQ(ParseFilterSizes(FilterSizesText(FilterSizes{}), fault), FilterSizes{});
    sizes.processors = 3;
    EXPECT_EQ(ParseFilterSizes(FilterSizesText(sizes), fault), sizes);
    EXPECT_EQ(fault, "");
}

struct RefusedCase {
    const char* text;
    const char* fault;
};

TEST(FilterSizes, AnythingElseIsRefused) {
    const RefusedCase cases[] = {
        {"peice=7", "no size named 'peice'"},
        {"piece", "no size named 'piece'"},
        {"piece=0", "size piece is not a positive count"},
        {"piece=7k", "size piece is not a positive count"},
        {"piece=-1", "size piece is not a positive count"},
        {"piece=7,,longLine=3", "no size named ''"},
    };
    for (const RefusedCase& test : cases) {
        std::string fault;
        EXPECT_FALSE(ParseFilterSizes(test.text, fault)) << test.text;
        EXPECT_EQ(fault, test.fault) << test.text;
    }
}

}  // namespace
}  // namespace qzt38::cli::test
