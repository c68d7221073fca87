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

// The one-pass steps take a text a piece at a time, so that an invalid one
// stops at the piece that shows it rather than writing its whole result.
inline constexpr std::size_t kOnePassPiece = std::size_t{64} << 10;

// The one-pass walk over the n bytes at in: the end of what it wrote, or
// nullptr once the step has found a fault. Step::Faulty() tells that, after
// a piece.
template <typename Step>
QZT38_INLINE char* WriteInPieces(Step& step, const char* in, std::size_t n, char* out, char* outEnd) {
    for (std::size_t i = 0; i < n; i += kOnePassPiece) {
        const std::size_t piece = n - i < kOnePassPiece ? n - i : kOnePassPiece;
        out = WriteVectors(step, in + i, piece, in + n, out, outEnd);
        if (step.Faulty()) return nullptr;
    }
    return out;
}

template <typename OnePassEncoder>
ScanResult EncodeBody(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd) {
    if (!table.vector) return EncodeBodyBytes(table, in, n, out, outEnd);
    OnePassEncoder step(table);
    const char* const end = WriteInPieces(step, in, n, out, outEnd);
    if (end == nullptr) return {false, 0};
    return {true, static_cast<std::size_t>(end - out) - n};
}

template <typename OnePassDecoder>
ScanResult DecodeBody(const DecodeTable& table, const char* body, std::size_t n, char* out, char* outEnd) {
    if (!table.vector) return DecodeBodyBytes(table, body, n, out, outEnd);
    OnePassDecoder step(table);
    const char* const end = WriteInPieces(step, body, n, out, outEnd);
    if (end == nullptr || !step.Valid()) return {false, 0};
    return {true, n - static_cast<std::size_t>(end - out)};
}

// Both conversions' scan then write, for an instruction set without a
// one-pass step.
template <typename Encoder>
ScanResult ScanThenWriteBody(const EncodeTable& table, const char* in, std::size_t n, char* out,
                             char* outEnd) {
    const ScanResult scan = ScanInput<Encoder>(table, in, n);
    if (scan.valid) WriteBody<Encoder>(table, in, n, out, outEnd);
    return scan;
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

template <typename Decoder>
ScanResult ScanThenWriteOriginal(const DecodeTable& table, const char* body, std::size_t n, char* out,
                                 char* outEnd) {
    const ScanResult scan = ScanBody<Decoder>(table, body, n);
    if (scan.valid) WriteOriginal<Decoder>(table, body, n, out, outEnd);
    return scan;
}

}  // namespace qzt38::internal::simd
