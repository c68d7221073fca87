#include "refusal_spotter.h"

#include <algorithm>

#include "qzt38/internal/pieces.h"

namespace qzt38::cli {
namespace {

using qzt38::internal::BodyPiece;
using qzt38::internal::LineDecoder;
using qzt38::internal::LineEncoder;

// Whether bytes [from, to) of `text` hold a byte that the scan refuses.
template <typename Refuses>
std::size_t FindRefused(std::size_t from, std::size_t to, const Refuses& refuses) {
    if (!refuses(from, to)) return to;
    // Halving the range finds one such byte with a few scans.
    while (to - from > 1) {
        const std::size_t middle = from + (to - from) / 2;
        if (refuses(from, middle)) {
            to = middle;
        } else {
            from = middle;
        }
    }
    return from;
}

// A byte that stands after the refused one in a short text: never part of a
// line end.
constexpr char kNoLineEnd = '.';

}  // namespace

// Of a line with no LF yet, only the last byte may still turn out to be the
// CR of a CRLF, and only the last two may be that and the frame's end.
std::size_t SchemeRefusalSpotter::Shorten(char* line, std::size_t size, std::size_t& scanned) {
    const std::string_view text(line, size);
    if (decodes_) {
        if (size < 3) return 0;
        const std::size_t from = std::max<std::size_t>(scanned, 1);
        const std::size_t to = size - 2;
        if (from >= to) return 0;
        const std::string_view body = text.substr(1, to - 1);
        const LineDecoder decoder;
        const auto refuses = [&](std::size_t begin, std::size_t end) {
            const BodyPiece piece{body.substr(begin - 1, end - begin),
                                  LineDecoder::StartsMidPair(body, begin - 1), false};
            return !decoder.Scan(piece).valid;
        };
        const std::size_t at = FindRefused(from, to, refuses);
        scanned = to;
        if (at == to) return 0;
        if (decoder.Scan(BodyPiece{text.substr(at, 1), false, true}).valid) return 0;
        // The first byte names the scheme in the refusal; the refused byte
        // keeps a frame's end after it, so that it stays in the body. That
        // end is no CR, which the line end to come would join.
        line[1] = line[at];
        line[2] = kNoLineEnd;
        return 3;
    }
    if (size < 2) return 0;
    const std::size_t to = size - 1;
    if (scanned >= to) return 0;
    const LineEncoder encoder;
    const auto refuses = [&](std::size_t begin, std::size_t end) {
        return !encoder.Scan(text.substr(begin, end - begin)).valid;
    };
    const std::size_t at = FindRefused(scanned, to, refuses);
    scanned = to;
    if (at == to) return 0;
    // A refused CR alone would become a CRLF with the line end to come.
    line[0] = line[at];
    line[1] = kNoLineEnd;
    return 2;
}

}  // namespace qzt38::cli
