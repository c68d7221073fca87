#include "qzt38/internal/pieces.h"

#include "qzt38/internal/kernels.h"
#include "scalar_passes.h"

namespace qzt38::internal {
namespace {

constexpr char kEscChar = ShippedSchemeConstants().escChar;

// The last bytes of a decoded piece go through the byte-at-a-time pass,
// which writes exactly: that many body bytes make at least the
// kOriginalSlack bytes of original that the vector pass may overwrite
// before them.
constexpr std::size_t kExactTail = 2 * detail::kOriginalSlack;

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
    if (!piece.endsBody && units.size > 0 && units.data[units.size - 1] == kEscChar) --units.size;
    return units;
}

}  // namespace

LineEncoder::LineEncoder()
    : table_(detail::SetUpEncoding(ShippedSchemeConstants(), detail::TableUse::kAnyPass)),
      schemeID_(ShippedSchemeConstants().schemeID) {}

PieceScan LineEncoder::Scan(std::string_view piece) const noexcept {
    const detail::ScanResult scan =
        detail::KernelsFor(table_, piece.size()).scanInput(table_, piece.data(), piece.size());
    return {scan.valid, piece.size() + scan.escapes};
}

void LineEncoder::Write(std::string_view piece, char* out, std::size_t size) const noexcept {
    if (piece.empty()) return;
    // The pass over all bytes but the last may write one byte past their
    // body, which lies inside this piece's part; the last byte is written
    // exactly.
    const std::size_t head = piece.size() - 1;
    const std::uint8_t last = detail::Byte(piece.back());
    const bool lastEscaped = table_.width[last] == detail::kEscapePair;
    detail::KernelsFor(table_, head).writeBody(table_, piece.data(), head, out, out + size);
    char* const lastOut = out + size - (lastEscaped ? 2 : 1);
    if (lastEscaped) {
        lastOut[0] = table_.escChar;
        lastOut[1] = table_.second[last];
    } else {
        lastOut[0] = piece.back();
    }
}

LineDecoder::LineDecoder()
    : table_(detail::SetUpDecoding(ShippedSchemeConstants(), detail::TableUse::kAnyPass)) {}

PieceScan LineDecoder::Scan(const BodyPiece& piece) const noexcept {
    bool valid = true;
    std::size_t size = 0;
    if (piece.startsMidPair) {
        valid = !piece.bytes.empty() &&
                (table_.kind[detail::Byte(piece.bytes.front())] & detail::kClosesPair) != 0;
        size = 1;
    }
    const WholeUnits units = WholeUnitsOf(piece);
    const detail::ScanResult scan =
        detail::KernelsFor(table_, units.size).scanBody(table_, units.data, units.size);
    return {valid && scan.valid, size + units.size - scan.escapes};
}

void LineDecoder::Write(const BodyPiece& piece, char* out, std::size_t size) const noexcept {
    char* const end = out + size;
    if (piece.startsMidPair && !piece.bytes.empty())
        *out++ = table_.unescaped[detail::Byte(piece.bytes.front())];
    const WholeUnits units = WholeUnitsOf(piece);
    // The cut between the two passes must not split a pair.
    std::size_t head = units.size > kExactTail ? units.size - kExactTail : 0;
    if (head > 0 && units.data[head - 1] == kEscChar) --head;
    const std::size_t tail = units.size - head;
    std::size_t tailEscapes = 0;
    for (std::size_t i = head; i < units.size; ++i) tailEscapes += units.data[i] == kEscChar;
    detail::KernelsFor(table_, head).writeOriginal(table_, units.data, head, out);
    detail::WriteOriginalBytes(table_, units.data + head, tail, end - (tail - tailEscapes), false);
}

std::string_view LineDecoder::BodyOf(std::string_view text) noexcept {
    return text.size() > 2 ? text.substr(1, text.size() - 2) : std::string_view();
}

bool LineDecoder::StartsMidPair(std::string_view body, std::size_t position) noexcept {
    if (position > body.size()) position = body.size();
    std::size_t run = 0;
    while (run < position && body[position - 1 - run] == kEscChar) ++run;
    return run % 2 == 1;
}

std::size_t LineDecoder::UnitBoundaryFrom(std::string_view body, std::size_t position) noexcept {
    if (position >= body.size()) return body.size();
    return StartsMidPair(body, position) ? position + 1 : position;
}

}  // namespace qzt38::internal
