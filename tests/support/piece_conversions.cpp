/*
 * Runs the core's line encoder and decoder over a text that is cut at given positions, and joins
 * what the pieces give. Both functions scan each piece first, stop with the refusal text if one
 * scan is invalid, and then hand the pieces and scans to WriteAll. The scans must come first
 * because their sizes decide where each piece writes in the shared buffer.
 */
#include "piece_conversions.h"

#include <algorithm>

#include "qzt38/internal/pieces.h"
#include "shared_texts.h"

namespace qzt38::pieces {
namespace {

using internal::BodyPiece;
using internal::LineDecoder;
using internal::LineEncoder;
using internal::PieceScan;

constexpr char kGuard = '\x5a';
constexpr std::size_t kGuardSize = 16;

template <typename Piece, typename Converter>
PieceResult WriteAll(const Converter& converter, const std::vector<Piece>& pieces,
                     const std::vector<PieceScan>& scans) {
    // Each part is followed by a guard, and one more stands in front. Scans of 3 and 5 bytes give
    // offsets 16 and 35 and a buffer of 56 bytes.
    std::vector<std::size_t> offsets;
    std::size_t total = kGuardSize;
    for (const PieceScan& scan : scans) {
        offsets.push_back(total);
        total += scan.size + kGuardSize;
    }
    std::string buffer(total, kGuard);
    // Back to front, so that an overrun would land on a part already written.
    for (std::size_t k = pieces.size(); k-- > 0;) {
        converter.Write(pieces[k], buffer.data() + offsets[k], scans[k].size);
    }
    PieceResult result;
    const std::string guard(kGuardSize, kGuard);
    result.strayed = buffer.compare(0, kGuardSize, guard) != 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        result.text.append(buffer, offsets[k], scans[k].size);
        result.strayed |= buffer.compare(offsets[k] + scans[k].size, kGuardSize, guard) != 0;
    }
    return result;
}

}  // namespace

PieceResult EncodeInPieces(std::string_view input, const std::vector<std::size_t>& cuts) {
    const LineEncoder encoder;
    std::vector<std::string_view> pieces;
    std::vector<PieceScan> scans;
    bool valid = true;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        pieces.push_back(input.substr(cuts[k], cuts[k + 1] - cuts[k]));
        scans.push_back(encoder.Scan(pieces.back()));
        valid &= scans.back().valid;
    }
    if (!valid) return {std::string(texts::kInvalidInput), false};
    PieceResult result = WriteAll(encoder, pieces, scans);
    result.text = encoder.SchemeID() + result.text + encoder.SchemeID();
    return result;
}

PieceResult DecodeInPieces(std::string_view text, const std::vector<std::size_t>& cuts, bool onBoundaries) {
    const LineDecoder decoder;
    if (text.empty()) return {texts::Unacceptable(""), false};
    const std::string_view body = LineDecoder::BodyOf(text);
    std::vector<std::size_t> at;
    for (std::size_t cut : cuts) {
        // Cuts are positions in the whole text, whose body is shorter, so the last ones may lie
        // past its end.
        const std::size_t c = std::min(cut, body.size());
        at.push_back(onBoundaries ? LineDecoder::UnitBoundaryFrom(body, c) : c);
    }
    // Moving or clipping must not lose either end of the body. `cuts` must not be empty, or
    // front() and back() are undefined.
    at.front() = 0;
    at.back() = body.size();
    std::vector<BodyPiece> pieces;
    std::vector<PieceScan> scans;
    bool valid = true;
    for (std::size_t k = 0; k + 1 < at.size(); ++k) {
        const bool midPair = LineDecoder::StartsMidPair(body, at[k]);
        // A piece that starts inside a pair must not be empty; the next one
        // starts there too.
        if (at[k + 1] == at[k] && midPair && k + 2 < at.size()) continue;
        // The last flag goes to the piece that ends the list. That piece is never skipped above,
        // even when it is empty, so the decoder is always told where the body ends.
        pieces.push_back({body.substr(at[k], at[k + 1] - at[k]), midPair, k + 2 == at.size()});
        scans.push_back(decoder.Scan(pieces.back()));
        valid &= scans.back().valid;
    }
    if (!valid) return {texts::Unacceptable(text.substr(0, 1)), false};
    return WriteAll(decoder, pieces, scans);
}

}  // namespace qzt38::pieces
