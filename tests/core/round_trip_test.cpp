/*
 * Tests the two single-text conversions against each other and against the reference ones.
 * Alphanumeric strings are encoded and decoded and must come back unchanged. Input that may hold
 * other bytes need not survive that trip, so there each call is compared with its reference
 * counterpart instead. The last test goes the opposite way, decoding random bodies first and
 * encoding again what was accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "qzt38/less_ambig.h"
#include "random_strings.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38 {
namespace {

// Every string over the 62 alphanumerics of up to three characters.
TEST(RoundTrip, EveryShortAlphanumericString) {
    // A failed ASSERT_EQ leaves only this lambda, so the loops go on and report further strings
    // that fail.
    auto check = [](std::string_view s) {
        const std::string original(s);
        ASSERT_EQ(DecodeFromLessAmbig(EncodeToLessAmbig(original)), original) << original;
    };
    check("");
    char chars[3];
    for (char a : texts::kAlphaNum) {
        chars[0] = a;
        check({chars, 1});
        for (char b : texts::kAlphaNum) {
            chars[1] = b;
            check({chars, 2});
            for (char c : texts::kAlphaNum) {
                chars[2] = c;
                check({chars, 3});
            }
        }
    }
}

TEST(RoundTrip, RandomAlphanumericStringsUpToOneHundredThousand) {
    RandomStrings random(38);
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
        const std::string original = random.From(texts::kAlphaNum, length);
        ASSERT_EQ(DecodeFromLessAmbig(EncodeToLessAmbig(original)), original);
    }
    for (int i = 0; i < 200; ++i) {
        const std::string original = random.From(texts::kAlphaNum, random.Length(100000));
        ASSERT_EQ(DecodeFromLessAmbig(EncodeToLessAmbig(original)), original) << "length " << original.size();
    }
}

// The table-driven conversions agree with the plain one on every kind of input.
TEST(RoundTrip, AgreesWithThePlainAlgorithm) {
    RandomStrings random(1438);
    const std::string pools[] = {
        std::string(texts::kAlphaNum),
        std::string(texts::kBodyBytes),
        std::string(texts::kDensePairs),
        AllBytes(),
    };
    for (const std::string& pool : pools) {
        for (int i = 0; i < 2000; ++i) {
            const std::size_t most = i % 100 == 0 ? 5000 : 12;
            std::string s = random.From(pool, random.Length(most));
            // An empty string has no position to overwrite, hence the check before the index is
            // drawn.
            if (i % 7 == 0 && !s.empty()) s[random.Index(s.size())] = static_cast<char>(random.Index(256));
            ASSERT_EQ(EncodeToLessAmbig(s), reference::Encode(s)) << s;
            ASSERT_EQ(DecodeFromLessAmbig(s), reference::Decode(s)) << s;
            // Decoding takes the first and last characters as the frame, so only with one added is
            // the whole of s read as the body.
            const std::string framed = "p" + s + "p";
            ASSERT_EQ(DecodeFromLessAmbig(framed), reference::Decode(framed)) << framed;
        }
    }
}

// Whatever decodes is a well-formed body: encoding the result gives it back.
TEST(RoundTrip, DecodingAcceptsOnlyWellFormedBodies) {
    RandomStrings random(7);
    const std::string unacceptable = texts::Unacceptable("p");
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        // The pool mixes pairs that decode, such as x3 for x, with bytes that get a body refused,
        // such as 0.
        const std::string body = random.From("x3456789ABCKMNpqwy0", random.Length(10));
        const std::string text = "p" + body + "p";
        const std::string decoded = DecodeFromLessAmbig(text);
        if (decoded == unacceptable) continue;
        ++accepted;
        ASSERT_EQ(EncodeToLessAmbig(decoded), text);
    }
    // Refused bodies are skipped above, so without this count the test would pass even if decoding
    // refused everything.
    EXPECT_GT(accepted, 100);
}

}  // namespace
}  // namespace qzt38
