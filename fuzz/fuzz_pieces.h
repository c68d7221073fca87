// Converting a fuzz input in pieces cut where the input itself says, so that
// the fuzzer explores the cuts as well as the bytes.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "piece_conversions.h"

namespace qzt38::fuzz {

// Up to eight cuts, spread by the input's first bytes.
inline std::vector<std::size_t> CutsFor(std::string_view s) {
    std::vector<std::size_t> cuts = {0};
    const std::size_t count = s.empty() ? 0 : static_cast<unsigned char>(s[0]) % 8;
    for (std::size_t k = 1; k <= count; ++k) {
        const std::size_t step = k < s.size() ? static_cast<unsigned char>(s[k]) : k;
        cuts.push_back(std::min(s.size(), cuts.back() + step % 97));
    }
    cuts.push_back(s.size());
    return cuts;
}

// The pieces' result, or a text that matches nothing when a writer strayed.
inline std::string EncodeInPieces(std::string_view input) {
    const pieces::PieceResult result = pieces::EncodeInPieces(input, CutsFor(input));
    return result.strayed ? std::string("\n(strayed)") : result.text;
}

// Both ways of cutting a body must give the same; a difference reports as a
// text that matches nothing.
inline std::string DecodeInPieces(std::string_view text) {
    const std::vector<std::size_t> cuts = CutsFor(text);
    const pieces::PieceResult mid = pieces::DecodeInPieces(text, cuts, false);
    const pieces::PieceResult whole = pieces::DecodeInPieces(text, cuts, true);
    if (mid.strayed || whole.strayed || mid.text != whole.text) return "\n(pieces disagree)";
    return mid.text;
}

}  // namespace qzt38::fuzz
