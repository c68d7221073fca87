// One long text converted in pieces, as a caller spreads it over threads:
// cut anywhere (encoding) or at unit boundaries and mid-pair (decoding), the
// pieces' results put together are the whole text's result, and each writer
// keeps to its own part of the buffer.
#include "qzt38/internal/pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "piece_conversions.h"
#include "qzt38/less_ambig.h"
#include "random_strings.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38 {
namespace {

using internal::LineDecoder;

// Sorted cut positions inside [0, size], the ends included.
std::vector<std::size_t> RandomCuts(RandomStrings& random, std::size_t size, std::size_t count) {
    std::vector<std::size_t> cuts = {0, size};
    for (std::size_t i = 0; i < count; ++i) cuts.push_back(random.Index(size + 1));
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// The whole result of converting in pieces, each writer having kept to its part.
std::string Encoded(std::string_view input, const std::vector<std::size_t>& cuts) {
    const pieces::PieceResult result = pieces::EncodeInPieces(input, cuts);
    EXPECT_FALSE(result.strayed) << input;
    return result.text;
}

std::string Decoded(std::string_view text, const std::vector<std::size_t>& cuts, bool onBoundaries) {
    const pieces::PieceResult result = pieces::DecodeInPieces(text, cuts, onBoundaries);
    EXPECT_FALSE(result.strayed) << text;
    return result.text;
}

TEST(Pieces, FindUnitBoundaries) {
    struct Case {
        std::string_view body;
        std::size_t position;
        bool midPair;
        std::size_t boundary;
    };
    const Case cases[] = {
        {"ax3b", 0, false, 0}, {"ax3b", 1, false, 1}, {"ax3b", 2, true, 3},  {"ax3b", 3, false, 3},
        {"xx3", 1, true, 2},   {"xx3", 2, false, 2},  {"xxx3", 3, true, 4},  {"x", 1, true, 1},
        {"", 0, false, 0},     {"ab", 5, false, 2},   {"x3x4", 2, false, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineDecoder::StartsMidPair(c.body, c.position), c.midPair) << c.body << " " << c.position;
        EXPECT_EQ(LineDecoder::UnitBoundaryFrom(c.body, c.position), c.boundary)
            << c.body << " " << c.position;
    }
}

// A cut moved to a unit boundary never lies inside a pair, except at the end
// of a body whose last sEscChar opens a pair that nothing closes.
TEST(Pieces, UnitBoundariesLieOutsidePairs) {
    RandomStrings random(77);
    for (int round = 0; round < 2000; ++round) {
        const std::string body = random.From(texts::kDensePairs, random.Length(20));
        for (std::size_t position = 0; position <= body.size(); ++position) {
            const std::size_t boundary = LineDecoder::UnitBoundaryFrom(body, position);
            ASSERT_TRUE(boundary == position || boundary == position + 1) << body << " " << position;
            if (boundary < body.size()) {
                ASSERT_FALSE(LineDecoder::StartsMidPair(body, boundary)) << body << " " << position;
            }
        }
    }
}

TEST(Pieces, AgreeWithTheWholeConversionOnRandomCuts) {
    RandomStrings random(4711);
    const std::string pools[] = {std::string(texts::kAlphaNum), std::string(texts::kBodyBytes),
                                 std::string(texts::kDensePairs), std::string(texts::kEscapable)};
    for (int round = 0; round < 1500; ++round) {
        const std::string& pool = pools[static_cast<std::size_t>(round) % std::size(pools)];
        std::string s = random.From(pool, random.Length(round % 50 == 0 ? 5000 : 300));
        if (!s.empty() && round % 6 == 0) s[random.Index(s.size())] = static_cast<char>(random.Index(256));
        const std::vector<std::size_t> cuts = RandomCuts(random, s.size(), random.Length(8));
        ASSERT_EQ(Encoded(s, cuts), reference::Encode(s)) << s;
        const std::string text = round % 2 ? "p" + s + "p" : s;
        const std::string expected = reference::Decode(text);
        ASSERT_EQ(Decoded(text, cuts, true), expected) << text;
        ASSERT_EQ(Decoded(text, cuts, false), expected) << text;
    }
}

// Every cut of bodies with pairs, refused ones included, at each position.
TEST(Pieces, EveryCutOfShortBodies) {
    for (std::string_view body : {"x4Ax8", "x3", "ab", "x", "xx3", "xK", "7x", "x4x", "xxx4", "4x3x4x3"}) {
        std::string text = "p";
        text.append(body).push_back('p');
        for (std::size_t cut = 0; cut <= body.size(); ++cut) {
            for (bool onBoundaries : {true, false}) {
                ASSERT_EQ(Decoded(text, {0, cut, body.size()}, onBoundaries), reference::Decode(text))
                    << text << " cut at " << cut;
            }
            ASSERT_EQ(Encoded(body, {0, cut, body.size()}), reference::Encode(body)) << body;
        }
    }
}

// Long pieces take the vector passes; cut near every block edge.
TEST(Pieces, LongPiecesCutNearBlockEdges) {
    RandomStrings random(12);
    const std::string s = random.From(texts::kDensePairs, 700);
    const std::string text = "p" + s + "p";
    const std::string valid = EncodeToLessAmbig(random.From(texts::kAlphaNum, 700));
    for (std::size_t cut = 0; cut <= 300; ++cut) {
        const std::vector<std::size_t> cuts = {0, cut, cut + 97, 700};
        ASSERT_EQ(Encoded(s, cuts), reference::Encode(s)) << cut;
        ASSERT_EQ(Decoded(text, cuts, false), reference::Decode(text)) << cut;
        ASSERT_EQ(Decoded(valid, cuts, false), reference::Decode(valid)) << cut;
        ASSERT_EQ(Decoded(valid, cuts, true), reference::Decode(valid)) << cut;
    }
}

}  // namespace
}  // namespace qzt38
