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
