#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzt38/less_ambig.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38 {
namespace {

struct Example {
    std::string input;
    std::string expected;
};

// The expected refusal, written out rather than taken from the core.
const std::string kInvalid(texts::kInvalidInput);

// The reference cases (tests/cases/conversions.tsv) hold the examples.
// The public constant is what a refusal returns.
TEST(EncodeToLessAmbig, RefusalIsThePublicConstant) {
    EXPECT_EQ(EncodeToLessAmbig("a b"), kInvalidInputText);
}

// Alone, each of the 256 byte values is either one of the 62 alphanumerics,
// which encode to one or two characters in the frame, or refused.
TEST(EncodeToLessAmbig, EveryByteValueAlone) {
    int accepted = 0;
    for (int value = 0; value < 256; ++value) {
        const std::string input(1, static_cast<char>(value));
        const std::string text = EncodeToLessAmbig(input);
        if (texts::kAlphaNum.find(input[0]) == std::string_view::npos) {
            EXPECT_EQ(text, kInvalid) << value;
            continue;
        }
        ++accepted;
        EXPECT_EQ(text, reference::Encode(input)) << value;
    }
    EXPECT_EQ(accepted, 62);
}

// For L characters, E of them escapable, the text has L + E + 2 characters.
TEST(EncodeToLessAmbig, LengthGrowsByOneForEachEscapableCharacter) {
    const std::string input = std::string(texts::kEscapable) + std::string(texts::kAlphaNum);
    EXPECT_EQ(EncodeToLessAmbig(input).size(), input.size() + 15 + 15 + 2);
    const std::string big(1 << 20, 'Z');
    const std::string text = EncodeToLessAmbig(big);
    EXPECT_EQ(text.size(), 2 * big.size() + 2);
}

// A caller's string, long enough to live on the heap, is read where it lies:
// it keeps its bytes and its buffer, and the result has a buffer of its own.
TEST(EncodeToLessAmbig, LeavesTheCallersStringAlone) {
    std::string input = "Hello" + std::string(100, 'K');
    const char* const buffer = input.data();
    const std::string text = EncodeToLessAmbig(input);
    EXPECT_EQ(input, "Hello" + std::string(100, 'K'));
    EXPECT_EQ(input.data(), buffer);
    EXPECT_NE(text.data(), buffer);
    EXPECT_EQ(text, "pHex9x9x6" + std::string(100, 'K') + "p");
}

}  // namespace
}  // namespace qzt38
