// The four argument forms of each conversion: the same bytes whatever the
// form, the caller's string never changed, and no copy of the input made.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "allocation_watch.h"
#include "qzt38/less_ambig.h"
#include "random_strings.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38 {
namespace {

// Each form's result for one argument, in the order view, const string,
// rvalue, C string.
std::vector<std::string> EncodeEachForm(const std::string& s) {
    std::string handedOver = s;
    return {EncodeToLessAmbig(std::string_view(s)), EncodeToLessAmbig(s),
            EncodeToLessAmbig(std::move(handedOver)), EncodeToLessAmbig(s.c_str())};
}

std::vector<std::string> DecodeEachForm(const std::string& s) {
    std::string handedOver = s;
    return {DecodeFromLessAmbig(std::string_view(s)), DecodeFromLessAmbig(s),
            DecodeFromLessAmbig(std::move(handedOver)), DecodeFromLessAmbig(s.c_str())};
}

// C strings end at their first zero byte, so the strings here hold none.
TEST(CallForms, EveryFormGivesTheSameBytes) {
    RandomStrings random(91);
    std::vector<std::string> inputs = {"", "p", "pp", "Hello", "pHex9x9x6p", "a b", "px", "pxKp", "x"};
    for (std::size_t length : {15u, 16u, 63u, 64u, 65u, 1000u, 70000u}) {
        for (std::string_view pool : {texts::kAlphaNum, texts::kBodyBytes, texts::kDensePairs}) {
            inputs.push_back(random.From(pool, length));
        }
    }
    for (const std::string& s : inputs) {
        for (const std::string& encoded : EncodeEachForm(s)) ASSERT_EQ(encoded, reference::Encode(s)) << s;
        for (const std::string& decoded : DecodeEachForm(s)) ASSERT_EQ(decoded, reference::Decode(s)) << s;
        const std::string framed = "p" + s + "p";
        for (const std::string& decoded : DecodeEachForm(framed)) {
            ASSERT_EQ(decoded, reference::Decode(framed)) << framed;
        }
    }
}

TEST(CallForms, StringLiteralsAndNullCStrings) {
    EXPECT_EQ(EncodeToLessAmbig("zZ9"), "pxHxJ9p");
    EXPECT_EQ(DecodeFromLessAmbig("px4Ax8p"), "0A1");
    EXPECT_EQ(EncodeToLessAmbig(static_cast<const char*>(nullptr)), "pp");
    EXPECT_EQ(DecodeFromLessAmbig(static_cast<const char*>(nullptr)), texts::Unacceptable(""));
}

// Decoding works in place only on a string handed over: a caller's lvalue,
// which decoding in place would overwrite, keeps its bytes and its buffer.
TEST(CallForms, LeavesTheCallersStringAlone) {
    const std::string longText = "p" + std::string(300, '7') + "x4x3p";
    for (const std::string& original : {std::string("pHex9x9x6p"), longText}) {
        std::string text = original;
        const char* const buffer = text.data();
        const std::string decoded = DecodeFromLessAmbig(text);
        EXPECT_EQ(text, original);
        EXPECT_EQ(text.data(), buffer);
        EXPECT_NE(decoded.data(), buffer);

        std::string input = original;
        EXPECT_EQ(EncodeToLessAmbig(input), reference::Encode(original));
        EXPECT_EQ(input, original);
    }
}

// A text handed over is decoded in its own buffer, which becomes the result.
TEST(CallForms, HandedOverTextBecomesTheResult) {
    std::string text = "p" + std::string(1000, 'K') + "x4p";
    const char* const buffer = text.data();
    const std::string decoded = DecodeFromLessAmbig(std::move(text));
    EXPECT_EQ(decoded, std::string(1000, 'K') + "0");
    EXPECT_EQ(decoded.data(), buffer);
}

// The result is the only allocation of a call, whatever the form; decoding a
// text handed over needs none.
TEST(CallForms, AllocateOnlyTheResult) {
    const std::string key = "Key0OIl1Key0OIl1";
    const std::string text = "pKeyx4x7xCx9x8Keyx4x7xCx9x8p";
    const std::string longKey(5000, 'K');
    struct Call {
        const char* name;
        std::size_t allocations;
        std::string (*call)(const std::string&);
    };
    const std::vector<Call> calls = {
        {"encode view", 1, [](const std::string& s) { return EncodeToLessAmbig(std::string_view(s)); }},
        {"encode string", 1, [](const std::string& s) { return EncodeToLessAmbig(s); }},
        {"encode C string", 1, [](const std::string& s) { return EncodeToLessAmbig(s.c_str()); }},
        {"decode view", 1, [](const std::string& s) { return DecodeFromLessAmbig(std::string_view(s)); }},
        {"decode string", 1, [](const std::string& s) { return DecodeFromLessAmbig(s); }},
        {"decode C string", 1, [](const std::string& s) { return DecodeFromLessAmbig(s.c_str()); }},
    };
    for (const Call& c : calls) {
        const bool encoding = c.name[0] == 'e';
        for (const std::string& argument :
             {encoding ? key : text, encoding ? longKey : "p" + longKey + "p"}) {
            const AllocationWatch watch;
            const std::string result = c.call(argument);
            EXPECT_EQ(watch.Count(), c.allocations) << c.name << " " << argument.size();
        }
    }
    std::string handedOver = text;
    const AllocationWatch watch;
    const std::string decoded = DecodeFromLessAmbig(std::move(handedOver));
    EXPECT_EQ(watch.Count(), 0u);
    EXPECT_EQ(decoded, "Key0OIl1Key0OIl1");
}

// Memory that cannot be had is the one failure that leaves a conversion,
// as std::bad_alloc, for the result and for a refusal's message alike.
TEST(CallForms, RunOutOfMemoryAsBadAlloc) {
    const std::string key(40, 'K');
    const std::string text = "p" + key + "p";
    for (const std::string& argument : {key, text, std::string("a b")}) {
        AllocationWatch watch;
        watch.FailAfter(0);
        EXPECT_THROW(EncodeToLessAmbig(argument), std::bad_alloc) << argument;
        watch.FailAfter(0);
        EXPECT_THROW(DecodeFromLessAmbig(argument), std::bad_alloc) << argument;
    }
}

}  // namespace
}  // namespace qzt38
