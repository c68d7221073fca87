// The short-text encoding against the long way (the set-up of the whole
// scheme), through every entry that takes it: the conversions on any
// constants and the C interface into the caller's buffer, with decoding
// beside it through the same entries. Results, refusal texts and statuses
// must be the same for every input: every byte value at every position, random texts of every length
// around the longest short text with any share of escapable characters,
// NUL bytes, broken frames and pairs, and other schemes' constants.
#include "qzt38/internal/short_texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qzt38/internal/kernels.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/less_ambig.h"
#include "qzt38/qzt38.h"
#include "random_strings.h"

namespace qzt38::internal {
namespace {

using namespace std::string_view_literals;

// Sets the length below which texts take the short-text passes, and
// restores it.
class ShortTextsBelow {
  public:
    explicit ShortTextsBelow(std::size_t below) : previous_(Paths().shortTextsBelow.exchange(below)) {}
    ~ShortTextsBelow() { Paths().shortTextsBelow = previous_; }
    ShortTextsBelow(const ShortTextsBelow&) = delete;
    ShortTextsBelow& operator=(const ShortTextsBelow&) = delete;

  private:
    std::size_t previous_;
};

// What a C call gave: its status and its result.
struct CResult {
    int status;
    std::string text;
    bool operator==(const CResult&) const = default;
};

using CCall = qzt38_status (*)(const char*, std::size_t, char*, std::size_t, std::size_t*);

// Measures, then writes into a buffer of exactly the size, then into one
// byte too few: each status counts.
CResult CallInto(CCall call, std::string_view text) {
    std::size_t size = 0;
    const int measured = call(text.data(), text.size(), nullptr, 0, &size);
    std::string out(size, '\0');
    const int status = call(text.data(), text.size(), out.data(), out.size(), &size);
    std::string result = std::to_string(measured);
    result.append(1, '/').append(std::to_string(status));
    if (size > 0) {
        std::size_t shortSize = 0;
        result.append(1, '/').append(
            std::to_string(call(text.data(), text.size(), out.data(), size - 1, &shortSize)));
    }
    out.resize(size);
    result.append(1, ':').append(out);
    return {status, result};
}

// `body` between two frame characters.
std::string Framed(std::string_view body) {
    std::string text(1, 'p');
    text.append(body).append(1, 'p');
    return text;
}

// Everything the conversions give for `input` (encoded) and `text`
// (decoded) on `constants`; the C calls only on the shipped scheme.
struct Results {
    std::string encoded;
    std::string decoded;
    std::string decodedInPlace;
    CResult cEncoded;
    CResult cDecoded;
    bool operator==(const Results&) const = default;
};

Results Convert(const SchemeConstants& constants, std::string_view input, std::string_view text,
                bool shipped) {
    Results r{
        EncodeToLessAmbigUsing(constants, input), DecodeFromLessAmbigUsing(constants, text), {}, {}, {}};
    if (shipped) {
        r.decodedInPlace = DecodeFromLessAmbig(std::string(text));
        r.cEncoded = CallInto(&qzt38_encode, input);
        r.cDecoded = CallInto(&qzt38_decode, text);
    }
    return r;
}

// The shipped scheme and others: few safe characters, characters twice,
// NUL and bytes above 127 in every set, no sNotAllowed at all, a long
// sAlphaNum, an empty one.
std::vector<SchemeConstants> Schemes() {
    static const std::string longAlphaNum = [] {
        std::string s;
        for (int c = 1; c < 256; c += 2) s += static_cast<char>(c);
        return s;
    }();
    return {
        ShippedSchemeConstants(),
        {"0oO1", 'x', 'p', "0oO1abp"},
        {"0oO1", 'x', 'p', "0oO1ab"},
        {"0o0O", 'x', 'p', "abcaxdefghij0"},
        {"\0\xff"sv, '\x80', '\0',
         "\0\xff\x80\x7f"
         "abcdefghijklmnopqrstuvwxyz"sv},
        {"", 'x', 'p', "abcdefghijklmnopqrstuvwxyz"},
        {"\x01\x03\x05\x07\x09\x0b\x0d\x0f\x11\x13\x15\x17\x19\x1b\x1d\x1f\x21"sv, '\x02', 'p', longAlphaNum},
        {"ab", 'x', 'p', ""},
    };
}

bool ShortPathsRun() {
    const ShortTextsBelow on(65);
    return ShortTextKernelsFor(0) != nullptr;
}

// The short-text passes where the processor has them, else the long way
// alone (both sides then agreeing trivially): the same results either way.
void ExpectSameOnBothPaths(const SchemeConstants& constants, std::string_view input, std::string_view text,
                           bool shipped) {
    Results onShort;
    {
        const ShortTextsBelow on(65);
        onShort = Convert(constants, input, text, shipped);
    }
    Results onLong;
    {
        const ShortTextsBelow off(0);
        onLong = Convert(constants, input, text, shipped);
    }
    ASSERT_EQ(onShort, onLong) << "input " << ::testing::PrintToString(std::string(input)) << ", text "
                               << ::testing::PrintToString(std::string(text));
}

TEST(ShortTexts, TakenOnProcessorsWithSse42UpToTheSetting) {
    if (!ShortPathsRun()) GTEST_SKIP() << "no short-text passes here";
    const ShortTextsBelow below(17);
    EXPECT_NE(ShortTextKernelsFor(16), nullptr);
    EXPECT_EQ(ShortTextKernelsFor(17), nullptr);
    const ShortTextsBelow all(SIZE_MAX);
    EXPECT_NE(ShortTextKernelsFor(kShortTextMost), nullptr);
    EXPECT_EQ(ShortTextKernelsFor(kShortTextMost + 1), nullptr);
}

// Every byte value at every position of plain texts of lengths around the
// vector width, as input and as a body; and the encoding of each decoded.
TEST(ShortTexts, EveryByteAtEveryPosition) {
    const std::string allBytes = AllBytes();
    for (const SchemeConstants& constants : {Schemes()[0], Schemes()[4]}) {
        const bool shipped = constants.alphaNum == sAlphaNum && constants.notAllowed == sNotAllowed;
        for (const std::size_t length : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                         std::size_t{64}, std::size_t{65}}) {
            std::string input(length, 'a');
            for (std::size_t i = 0; i < length; i += 3) input[i] = 'x' == constants.escChar ? '0' : 'b';
            for (std::size_t at = 0; at < length; ++at) {
                for (const char b : allBytes) {
                    std::string changed = input;
                    changed[at] = b;
                    const std::string text = Framed(changed);
                    ExpectSameOnBothPaths(constants, changed, text, shipped);
                    // An escapable byte's pair, and one whose second is this byte.
                    std::string pairs = changed;
                    pairs.insert(at, 1, constants.escChar);
                    ExpectSameOnBothPaths(constants, changed, Framed(pairs), shipped);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

// Random texts of every length up to past the longest short text, drawn
// from pools of any share of escapable characters, with refused bytes and
// NULs; their encodings decoded, and encodings broken: a byte changed, a
// pair's second byte cut off, the frame shortened.
TEST(ShortTexts, RandomTextsOfEveryLengthAndDensity) {
    RandomStrings random(38);
    for (const SchemeConstants& constants : Schemes()) {
        const bool shipped = constants.alphaNum == sAlphaNum && constants.notAllowed == sNotAllowed;
        std::string escapable(1, constants.escChar);
        escapable += constants.notAllowed;
        const std::string plain =
            constants.alphaNum.empty() ? std::string("a") : std::string(constants.alphaNum);
        const std::string pools[] = {plain,
                                     plain + escapable,
                                     escapable + escapable + plain,
                                     escapable,
                                     plain + escapable + std::string("\0 \xe9\n"sv),
                                     AllBytes()};
        for (const std::string& pool : pools) {
            for (std::size_t length = 0; length <= kShortTextMost + 20; ++length) {
                for (int round = 0; round < 4; ++round) {
                    const std::string input = random.From(pool, length);
                    const std::string text = EncodeToLessAmbigUsing(constants, input);
                    ExpectSameOnBothPaths(constants, input, text, shipped);
                    std::string changed = text;
                    if (!changed.empty()) changed[random.Index(changed.size())] = random.From(pool, 1)[0];
                    ExpectSameOnBothPaths(constants, changed, changed, shipped);
                    std::string cut = text;
                    const std::size_t pair = cut.find(constants.escChar, 1);
                    if (pair != std::string::npos && pair + 1 < cut.size()) cut.erase(pair + 1, 1);
                    ExpectSameOnBothPaths(constants, cut, cut, shipped);
                    ExpectSameOnBothPaths(constants, input, text.substr(0, text.size() / 2), shipped);
                    ExpectSameOnBothPaths(constants, input, input, shipped);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

// Frames and pairs at the edges: empty texts, texts of one and two
// characters, sEscChar last, twice, before a character that stands for
// nothing, and texts that end at a page's end.
TEST(ShortTexts, EdgesOfFramesAndPairs) {
    const SchemeConstants shipped = ShippedSchemeConstants();
    for (const std::string_view text :
         {""sv, "p"sv, "x"sv, "pp"sv, "px"sv, "pxp"sv, "pxxp"sv, "pa\0p"sv, "px\0p"sv, "pxKp"sv, "pxJp"sv,
          "px3p"sv, "px3x"sv, "pabcx"sv, "pxzp"sv, "p\0\0p"sv, "pxHxGxJp"sv}) {
        ExpectSameOnBothPaths(shipped, text, text, true);
    }
    // Bytes that end where a page ends, that a whole vector would read past.
    const std::size_t page = 4096;
    std::vector<char> pages(3 * page);
    char* const end = pages.data() + 2 * page - reinterpret_cast<std::uintptr_t>(pages.data()) % page;
    for (std::size_t length = 0; length <= 20; ++length) {
        std::memcpy(end - length, "pabcxJdefghijklmnopqrstuvwxyz", length);
        ExpectSameOnBothPaths(shipped, std::string_view(end - length, length),
                              std::string_view(end - length, length), true);
    }
}

}  // namespace
}  // namespace qzt38::internal
