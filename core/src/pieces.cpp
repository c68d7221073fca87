/*
 * Converts text piece by piece in both directions: a scan gives a piece's validity and output
 * size, then a write fills a buffer of that size. Encoding treats each byte on its own, while
 * decoding has to cope with an escape pair split between pieces, which is counted and written by
 * the piece holding its second byte.
 */
#include "qzt38/internal/pieces.h"

#include "qzt38/internal/kernels.h"

namespace qzt38::internal {
namespace {

constexpr char kEscChar = ShippedSchemeConstants().escChar;

// A piece's bytes less the ones that belong to a pair it shares with a
// neighbour, which are taken one at a time.
struct WholeUnits {
    const char* data;
    std::size_t size;
};

WholeUnits WholeUnitsOf(const BodyPiece& piece) {
    WholeUnits units{piece.bytes.data(), piece.bytes.size()};
    if (piece.startsMidPair && units.size > 0) {
        ++units.data;
        --units.size;
    }
    // A trailing sEscChar is left to the next piece, which writes the pair's character. At the
    // body's end it stays in, so that the scan refuses it.
    if (!piece.endsBody && units.size > 0 && units.data[units.size - 1] == kEscChar) --units.size;
    return units;
}

}  // namespace

LineEncoder::LineEncoder()
    : table_(SetUpEncoding(ShippedSchemeConstants(), TableUse::kAnyPass)),
      schemeID_(ShippedSchemeConstants().schemeID) {}

PieceScan LineEncoder::Scan(std::string_view piece) const noexcept {
    const ScanResult scan = KernelsFor(table_).scanInput(table_, piece.data(), piece.size());
    // Each escape pair adds one byte: 5 bytes with 2 escapes need 7.
    return {scan.valid, piece.size() + scan.escapes};
}

void LineEncoder::Write(std::string_view piece, char* out, std::size_t size) const noexcept {
    KernelsFor(table_).writeBody(table_, piece.data(), piece.size(), out, out + size);
}

LineDecoder::LineDecoder() : table_(SetUpDecoding(ShippedSchemeConstants(), TableUse::kAnyPass)) {}

PieceScan LineDecoder::Scan(const BodyPiece& piece) const noexcept {
    bool valid = true;
    std::size_t size = 0;
    if (piece.startsMidPair) {
        valid = !piece.bytes.empty() && (table_.kind[Byte(piece.bytes.front())] & kClosesPair) != 0;
        size = 1;
    }
    const WholeUnits units = WholeUnitsOf(piece);
    const ScanResult scan = KernelsFor(table_).scanBody(table_, units.data, units.size);
    // Six bytes made of a safe character, a whole pair, two plain bytes and a cut-off sEscChar
    // give 1 + 4 - 1 = 4.
    return {valid && scan.valid, size + units.size - scan.escapes};
}

void LineDecoder::Write(const BodyPiece& piece, char* out, std::size_t size) const noexcept {
    char* const end = out + size;
    if (piece.startsMidPair && !piece.bytes.empty()) *out++ = table_.unescaped[Byte(piece.bytes.front())];
    const WholeUnits units = WholeUnitsOf(piece);
    KernelsFor(table_).writeOriginal(table_, units.data, units.size, out, end);
}

std::string_view LineDecoder::BodyOf(std::string_view text) noexcept {
    return text.size() > 2 ? text.substr(1, text.size() - 2) : std::string_view();
}

bool LineDecoder::StartsMidPair(std::string_view body, std::size_t position) noexcept {
    if (position > body.size()) position = body.size();
    std::size_t run = 0;
    while (run < position && body[position - 1 - run] == kEscChar) ++run;
    // An odd run leaves its last sEscChar open: after three of them `position` is mid-pair, after
    // two it is not.
    return run % 2 == 1;
}

std::size_t LineDecoder::UnitBoundaryFrom(std::string_view body, std::size_t position) noexcept {
    if (position >= body.size()) return body.size();
    return StartsMidPair(body, position) ? position + 1 : position;
}

}  // namespace qzt38::internal
