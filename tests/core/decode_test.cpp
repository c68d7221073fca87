#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzt38/less_ambig.h"
#include "shared_texts.h"

namespace qzt38 {
namespace {

struct Example {
    // A std::string rather than a char pointer, so that an entry can hold a NUL byte.
    std::string text;
    std::string expected;
};

std::string Unacceptable(const std::string& schemeID) {
    return texts::Unacceptable(schemeID);
}

// The reference cases (tests/cases/conversions.tsv) hold the examples.
// The public prefix is what a refusal starts with.
TEST(DecodeFromLessAmbig, RefusalStartsWithThePublicPrefix) {
    EXPECT_EQ(DecodeFromLessAmbig("p p"), std::string(kUnacceptableInputPrefix) + "p");
}

// Each of the 32 safe characters past the 15th stands for nothing after sEscChar.
TEST(DecodeFromLessAmbig, OnlyTheFirstFifteenSafeCharactersCloseAPair) {
    const std::string_view allowed = texts::kAllowed;
    for (std::size_t k = 0; k < allowed.size(); ++k) {
        const std::string text = std::string("px") + allowed[k] + "p";
        const std::string decoded = DecodeFromLessAmbig(text);
        // Index 14 is J, which closes the pair for Z; index 15 is K, the first to be refused.
        if (k < 15) {
            EXPECT_EQ(decoded.size(), 1u) << text;
        } else {
            EXPECT_EQ(decoded, Unacceptable("p")) << text;
        }
    }
}

TEST(DecodeFromLessAmbig, EmptyTextIsNoLessAmbiguousText) {
    // With no first character to name, the refusal is the bare prefix.
    EXPECT_EQ(DecodeFromLessAmbig(""), std::string(texts::kUnacceptablePrefix));
    EXPECT_EQ(kUnacceptableInputPrefix.size(), 87u);
}

// Every byte value as the whole text, and as a one-character body.
TEST(DecodeFromLessAmbig, EveryByteValue) {
    const std::string_view allowed = texts::kAllowed;
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        // A lone byte is all frame and no body, so even a byte outside the scheme gives the empty
        // original.
        EXPECT_EQ(DecodeFromLessAmbig(std::string(1, c)), "") << value;
        const std::string framed = std::string("p") + c + "p";
        // The escape character x is not among the safe ones, so "pxp" is expected to be refused
        // here too.
        const std::string expected =
            allowed.find(c) != std::string_view::npos ? std::string(1, c) : Unacceptable("p");
        EXPECT_EQ(DecodeFromLessAmbig(framed), expected) << value;
    }
}

}  // namespace
}  // namespace qzt38
