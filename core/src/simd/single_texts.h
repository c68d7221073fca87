// The passes over a single text, for every instruction set: its Encoder and
// Decoder do the work, and a table that is not laid out for the vector
// passes goes to the byte-at-a-time ones.
//
// Templates only, compiled where they are used: an instruction set's files
// include this inside their target region, after scalar_passes.h.
#pragma once

namespace qzt38::internal::simd {

template <typename Encoder>
ScanResult ScanInput(const EncodeTable& table, const char* in, std::size_t n) {
    if (!table.vector) return ScanInputBytes(table, in, n);
    return Encoder::ScanWith(table, in, n);
}

template <typename Encoder>
void WriteBody(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd) {
    if (!table.vector) return WriteBodyBytes(table, in, n, out, outEnd);
    Encoder(table).WriteAll(in, n, in + n, out, outEnd);
}

// The one-pass encoder takes the input a piece at a time, so that an
// invalid input stops at the piece that shows it rather than writing a body
// twice its length.
inline constexpr std::size_t kOnePassPiece = std::size_t{64} << 10;

template <typename OnePassEncoder>
ScanResult EncodeBody(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd) {
    if (!table.vector) return EncodeBodyBytes(table, in, n, out, outEnd);
    OnePassEncoder step(table);
    char* const start = out;
    for (std::size_t i = 0; i < n; i += kOnePassPiece) {
        const std::size_t piece = n - i < kOnePassPiece ? n - i : kOnePassPiece;
        out = WriteVectors(step, in + i, piece, in + n, out, outEnd);
        if (!step.Valid()) return {false, 0};
    }
    return {true, static_cast<std::size_t>(out - start) - n};
}

template <typename Decoder>
ScanResult ScanBody(const DecodeTable& table, const char* body, std::size_t n) {
    if (!table.vector) return ScanBodyBytes(table, body, n, false);
    return Decoder::ScanWith(table, body, n);
}

template <typename Decoder>
void WriteOriginal(const DecodeTable& table, const char* body, std::size_t n, char* out, char* outEnd) {
    if (!table.vector) return WriteOriginalBytes(table, body, n, out, outEnd, false);
    Decoder(table).WriteAll(body, n, body + n, out, outEnd);
}

}  // namespace qzt38::internal::simd
