// One long text converted in pieces, as a caller spreads it over threads:
// cut anywhere (encoding) or at unit boundaries and mid-pair (decoding), the
// pieces' results put together are the whole text's result, and each writer
// keeps to its own part of the buffer.
#include "qzt38/internal/pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qzt38/less_ambig.h"
#include "random_strings.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38 {
namespace {

using internal::BodyPiece;
using internal::LineDecoder;
using internal::LineEncoder;
using internal::PieceScan;

// Sorted cut positions inside [0, size], the ends included.
std::vector<std::size_t> RandomCuts(RandomStrings& random, std::size_t size, std::size_t count) {
    std::vector<std::size_t> cuts = {0, size};
    for (std::size_t i = 0; i < count; ++i) cuts.push_back(random.Index(size + 1));
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// Guard bytes around each piece's part catch a writer that strays.
constexpr char kGuard = '\x5a';
constexpr std::size_t kGuardSize = 16;

template <typename Piece, typename Converter>
std::string WriteAll(const Converter& converter, const std::vector<Piece>& pieces,
                     const std::vector<PieceScan>& scans) {
    std::vector<std::size_t> offsets;
    std::size_t total = kGuardSize;
    for (const PieceScan& scan : scans) {
        offsets.push_back(total);
        total += scan.size + kGuardSize;
    }
    std::string buffer(total, kGuard);
    // Back to front, so that an overrun would land on a part already written.
    for (std::size_t k = pieces.size(); k-- > 0;)
        converter.Write(pieces[k], buffer.data() + offsets[k], scans[k].size);
    std::string result;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        result.append(buffer, offsets[k], scans[k].size);
        EXPECT_EQ(buffer.substr(offsets[k] + scans[k].size, kGuardSize), std::string(kGuardSize, kGuard))
            << k;
    }
    EXPECT_EQ(buffer.substr(0, kGuardSize), std::string(kGuardSize, kGuard));
    return result;
}

std::string EncodeInPieces(std::string_view text, const std::vector<std::size_t>& cuts) {
    const LineEncoder encoder;
    std::vector<std::string_view> pieces;
    std::vector<PieceScan> scans;
    bool valid = true;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        pieces.push_back(text.substr(cuts[k], cuts[k + 1] - cuts[k]));
        scans.push_back(encoder.Scan(pieces.back()));
        valid &= scans.back().valid;
    }
    if (!valid) return std::string(kInvalidInputText);
    return encoder.SchemeID() + WriteAll(encoder, pieces, scans) + encoder.SchemeID();
}

// Cuts the body at `cuts`, moved to unit boundaries when `onBoundaries`,
// otherwise left where they are, pieces that start inside a pair saying so.
std::string DecodeInPieces(std::string_view text, const std::vector<std::size_t>& cuts, bool onBoundaries) {
    const LineDecoder decoder;
    if (text.empty()) return texts::Unacceptable("");
    const std::string_view body = LineDecoder::BodyOf(text);
    std::vector<std::size_t> at;
    for (std::size_t cut : cuts) {
        const std::size_t c = std::min(cut, body.size());
        at.push_back(onBoundaries ? LineDecoder::UnitBoundaryFrom(body, c) : c);
    }
    at.front() = 0;
    at.back() = body.size();
    std::vector<BodyPiece> pieces;
    std::vector<PieceScan> scans;
    bool valid = true;
    for (std::size_t k = 0; k + 1 < at.size(); ++k) {
        // A piece that would start inside a pair must not be empty.
        if (at[k + 1] == at[k] && LineDecoder::StartsMidPair(body, at[k]) && k + 2 < at.size()) continue;
        BodyPiece piece{body.substr(at[k], at[k + 1] - at[k]), LineDecoder::StartsMidPair(body, at[k]),
                        k + 2 == at.size()};
        if (onBoundaries && !piece.bytes.empty()) {
            EXPECT_FALSE(piece.startsMidPair) << text;
        }
        pieces.push_back(piece);
        scans.push_back(decoder.Scan(piece));
        valid &= scans.back().valid;
    }
    if (!valid) return texts::Unacceptable(text.substr(0, 1));
    return WriteAll(decoder, pieces, scans);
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

TEST(Pieces, AgreeWithTheWholeConversionOnRandomCuts) {
    RandomStrings random(4711);
    const std::string pools[] = {std::string(texts::kAlphaNum), std::string(texts::kBodyBytes),
                                 std::string(texts::kDensePairs), "x0oO1lLiI5sS2zZ"};
    for (int round = 0; round < 1500; ++round) {
        const std::string& pool = pools[static_cast<std::size_t>(round) % std::size(pools)];
        std::string s = random.From(pool, random.Length(round % 50 == 0 ? 5000 : 300));
        if (!s.empty() && round % 6 == 0) s[random.Index(s.size())] = static_cast<char>(random.Index(256));
        const std::vector<std::size_t> cuts = RandomCuts(random, s.size(), random.Length(8));
        ASSERT_EQ(EncodeInPieces(s, cuts), reference::Encode(s)) << s;
        const std::string text = round % 2 ? "p" + s + "p" : s;
        const std::string expected = reference::Decode(text);
        ASSERT_EQ(DecodeInPieces(text, cuts, true), expected) << text;
        ASSERT_EQ(DecodeInPieces(text, cuts, false), expected) << text;
    }
}

// Every cut of bodies with pairs, refused ones included, at each position.
TEST(Pieces, EveryCutOfShortBodies) {
    for (std::string_view body : {"x4Ax8", "x3", "ab", "x", "xx3", "xK", "7x", "x4x", "xxx4", "4x3x4x3"}) {
        std::string text = "p";
        text.append(body).push_back('p');
        for (std::size_t cut = 0; cut <= body.size(); ++cut) {
            for (bool onBoundaries : {true, false}) {
                ASSERT_EQ(DecodeInPieces(text, {0, cut, body.size()}, onBoundaries), reference::Decode(text))
                    << text << " cut at " << cut;
            }
            ASSERT_EQ(EncodeInPieces(body, {0, cut, body.size()}), reference::Encode(body)) << body;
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
        ASSERT_EQ(EncodeInPieces(s, cuts), reference::Encode(s)) << cut;
        ASSERT_EQ(DecodeInPieces(text, cuts, false), reference::Decode(text)) << cut;
        ASSERT_EQ(DecodeInPieces(valid, cuts, false), reference::Decode(valid)) << cut;
        ASSERT_EQ(DecodeInPieces(valid, cuts, true), reference::Decode(valid)) << cut;
    }
}

}  // namespace
}  // namespace qzt38
