// Converting one long text in pieces, on threads of the caller's choosing.
// The core starts no threads; these are the steps a caller spreads over its
// own. Each step reads only its piece and writes only its part of the result,
// so different pieces may be scanned and written at once.
//
// Encoding a text:
//   const LineEncoder encoder;                 // the scheme set-up, once per text
//   cut the text anywhere into pieces;
//   scans[k] = encoder.Scan(piece[k]);         // any thread
//   the text is valid iff every scan is; then its result is
//   encoder.SchemeID() + body + encoder.SchemeID(), where the body is the
//   pieces' bodies in order, scans[k].size bytes each (place them by prefix
//   sums); otherwise it is kInvalidInputText.
//   encoder.Write(piece[k], out + offset[k], scans[k].size);   // any thread
//
// Decoding a text (an empty text is always refused):
//   const LineDecoder decoder;
//   body = LineDecoder::BodyOf(text);
//   cut the body at unit boundaries (LineDecoder::UnitBoundaryFrom), or
//   anywhere with each piece's startsMidPair from LineDecoder::StartsMidPair;
//   the last piece has endsBody set, the others not;
//   scans[k] = decoder.Scan(piece[k]);
//   the text is accepted iff every scan is; then its result is the pieces'
//   originals in order, scans[k].size bytes each; otherwise it is
//   kUnacceptableInputPrefix followed by the text's first character.
//   decoder.Write(piece[k], out + offset[k], scans[k].size);
//
// The results are byte for byte those of EncodeToLessAmbig and
// DecodeFromLessAmbig. Write requires the piece to have passed its scan and
// writes exactly `size` bytes at out, which must not overlap any piece.
#pragma once

#include <cstddef>
#include <string_view>

#include "qzt38/internal/scheme_tables.h"

namespace qzt38::internal {

struct PieceScan {
    bool valid;        // the piece holds nothing that makes the text refused
    std::size_t size;  // the bytes its part of the result takes
};

class LineEncoder {
  public:
    // Runs the scheme set-up of the shipped scheme, consistency guard included.
    LineEncoder();

    [[nodiscard]] PieceScan Scan(std::string_view piece) const noexcept;
    void Write(std::string_view piece, char* out, std::size_t size) const noexcept;
    [[nodiscard]] char SchemeID() const noexcept { return schemeID_; }

  private:
    EncodeTable table_;
    char schemeID_;
};

// A piece of a body, with where it lies among the units of the body.
struct BodyPiece {
    std::string_view bytes;
    // Its first byte is the second one of an escape pair whose sEscChar ends
    // the piece before. A piece that starts mid-pair is not empty.
    bool startsMidPair = false;
    // It is the body's last piece; otherwise an sEscChar at its end opens a
    // pair that the next piece closes.
    bool endsBody = true;
};

class LineDecoder {
  public:
    // Runs the scheme set-up of the shipped scheme, consistency guard included.
    LineDecoder();

    [[nodiscard]] PieceScan Scan(const BodyPiece& piece) const noexcept;
    void Write(const BodyPiece& piece, char* out, std::size_t size) const noexcept;

    // The body of a text: all but its first and last character.
    [[nodiscard]] static std::string_view BodyOf(std::string_view text) noexcept;
    // Whether `position` of `body` lies inside an escape pair: it does when
    // the run of sEscChar just before it has odd length.
    [[nodiscard]] static bool StartsMidPair(std::string_view body, std::size_t position) noexcept;
    // `position`, or the position after it when that one lies inside a pair:
    // a cut there leaves every piece starting on a unit of its own.
    [[nodiscard]] static std::size_t UnitBoundaryFrom(std::string_view body, std::size_t position) noexcept;

  private:
    DecodeTable table_;
};

}  // namespace qzt38::internal
