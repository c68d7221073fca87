// Converting one text in pieces, as a caller spreads it over threads: each
// piece is scanned, then written into its own part of one buffer, with guard
// bytes around every part to catch a writer that strays.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qzt38::pieces {

struct PieceResult {
    std::string text;      // the whole result, put together from the pieces
    bool strayed = false;  // some writer wrote outside its part
};

// `cuts` are sorted positions in [0, size], both ends included.
PieceResult EncodeInPieces(std::string_view input, const std::vector<std::size_t>& cuts);

// Cuts the body (positions clipped to it) at `cuts`, moved to unit
// boundaries when `onBoundaries`, otherwise left where they are, pieces that
// start inside a pair saying so.
PieceResult DecodeInPieces(std::string_view text, const std::vector<std::size_t>& cuts, bool onBoundaries);

}  // namespace qzt38::pieces
