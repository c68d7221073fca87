/*
 * Pins down what DecodeFromLessAmbig returns, first with tables of texts and results, then with
 * sweeps over the safe characters and all byte values. A refusal is an ordinary returned string
 * that ends in the text's first character, so each check is a plain string comparison. The tests
 * share no state and can run in any order.
 */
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

TEST(DecodeFromLessAmbig, GivesBackTheOriginal) {
    // In "ppx33pp" the outer p's go, then p stays, x3 gives x, and 3 and p stay: "px3p".
    const std::vector<Example> examples = {
        {"p", ""},
        {"pp", ""},
        {"ppp", "p"},
        {"pppp", "pp"},
        {"pabcp", "abc"},
        {"pXp", "X"},
        {"px4Ax8p", "0A1"},
        {"px3p", "x"},
        {"pxJp", "Z"},
        {"pHex9x9x6p", "Hello"},
        {"ppx33pp", "px3p"},
        // The frame is taken by position; its characters are not checked.
        {"qabcq", "abc"},
        {"A", ""},
        {"7x43", "0"},
    };
    for (const auto& [text, expected] : examples) EXPECT_EQ(DecodeFromLessAmbig(text), expected) << text;
}

TEST(DecodeFromLessAmbig, RefusesABodyTheSchemeDoesNotAccept) {
    // The entry with a NUL passes its length, 3; without it the string would end at the NUL and be
    // "p", which decodes to nothing.
    const std::vector<Example> examples = {
        {"p0p", Unacceptable("p")},
        {"p p", Unacceptable("p")},
        {"p.p", Unacceptable("p")},
        {"pabc0defp", Unacceptable("p")},
        {"qoq", Unacceptable("q")},
        {std::string(texts::kInvalidInput), Unacceptable("p")},
        {"p\xffp", Unacceptable("p")},
        {std::string("p\0p", 3), Unacceptable("p")},
        // An sEscChar that stands for no character.
        {"pxp", Unacceptable("p")},
        {"pabxp", Unacceptable("p")},
        {"pxxp", Unacceptable("p")},
        {"pxx3p", Unacceptable("p")},
        {"pxKp", Unacceptable("p")},
        {"pxyp", Unacceptable("p")},
        {"Zx3xwZ", Unacceptable("Z")},
    };
    for (const auto& [text, expected] : examples) EXPECT_EQ(DecodeFromLessAmbig(text), expected) << text;
    // The public prefix is what a refusal starts with.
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
