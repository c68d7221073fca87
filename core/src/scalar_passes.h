// Byte-at-a-time passes. They are the whole of the scalar kernels and finish
// the bytes that the vector kernels leave over at the end of an input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qzt38/internal/kernels.h"

namespace qzt38::internal {

// Widths are 0, 1 or 2: the input is valid when the least is not 0, and the
// widths add up to the input's length plus one per escape pair.
[[nodiscard]] inline ScanResult ScanInputBytes(const EncodeTable& table, const char* in, std::size_t n) {
    std::uint8_t least = 1;
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t width = table.width[Byte(in[i])];
        least = width < least ? width : least;
        total += width;
    }
    return {least != 0, total - n};
}

// Every byte but the last writes two characters and advances by its width;
// a plain byte's second character is overwritten by the next one. The last
// byte writes only its own, so nothing is written past the body. Nothing is
// written at or past outEnd either: input that changed since its scan (a
// file rewritten while it is read) must not take the writes past their room.
inline void WriteBodyBytes(const EncodeTable& table, const char* in, std::size_t n, char* out,
                           const char* outEnd) {
    if (n == 0) return;
    std::size_t i = 0;
    for (; i + 1 < n && outEnd - out >= 2; ++i) {
        const std::uint8_t b = Byte(in[i]);
        const std::uint8_t width = table.width[b];
        const bool escaped = width == kEscapePair;
        out[0] = escaped ? table.escChar : in[i];
        // A plain byte reads the entry of byte 0, which is always written.
        out[1] = table.second[escaped ? b : 0];
        out += width;
    }
    if (i + 1 < n) return;
    const std::uint8_t last = Byte(in[n - 1]);
    if (table.width[last] == kEscapePair) {
        if (outEnd - out < 2) return;
        out[0] = table.escChar;
        out[1] = table.second[last];
    } else if (out < outEnd) {
        out[0] = in[n - 1];
    }
}

// Both passes, for the kernels' one-pass entry: the body is written only
// when the input is valid.
[[nodiscard]] inline ScanResult EncodeBodyBytes(const EncodeTable& table, const char* in, std::size_t n,
                                                char* out, const char* outEnd) {
    const ScanResult scan = ScanInputBytes(table, in, n);
    if (scan.valid) WriteBodyBytes(table, in, n, out, outEnd);
    return scan;
}

// A byte after sEscChar that makes a valid pair is never sEscChar itself, so
// each byte is judged from itself and its predecessor alone. afterEscape says
// whether the byte before `body` was an sEscChar opening a pair.
[[nodiscard]] inline ScanResult ScanBodyBytes(const DecodeTable& table, const char* body, std::size_t n,
                                              bool afterEscape) {
    bool acceptable = true;
    std::size_t escapes = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = Byte(body[i]);
        const std::uint8_t kind = table.kind[b];
        acceptable &= kind != 0;
        acceptable &= !afterEscape || (kind & kClosesPair) != 0;
        afterEscape = kind == kOpensPair;
        escapes += afterEscape;
    }
    // sEscChar as the body's last byte opens a pair that has no second byte.
    acceptable &= !afterEscape;
    return {acceptable, escapes};
}

// The character for which the escape pair at `position` stands, looked up
// from its safe character (whose rank in sAllowed names the character of
// sEscapable); leaves `position` on the first byte after the pair.
[[nodiscard]] inline char TakeEscapedPair(const DecodeTable& table, const char* body, std::size_t& position) {
    const char safe = body[position + 1];
    position += 2;
    return table.unescaped[Byte(safe)];
}

// The writing scan of a well-formed body. afterEscape says that the sEscChar
// of a pair came just before `body`, so that body starts with the pair's
// safe character. Each byte is read before anything is written at its
// position, so out may trail body in one buffer. Nothing is written at or
// past outEnd, whatever the body holds.
inline void WriteOriginalBytes(const DecodeTable& table, const char* body, std::size_t n, char* out,
                               const char* outEnd, bool afterEscape) {
    std::size_t position = 0;
    if (afterEscape && n > 0 && out < outEnd) {
        *out++ = table.unescaped[Byte(body[0])];
        position = 1;
    }
    while (position < n && out < outEnd) {
        if (table.kind[Byte(body[position])] == kOpensPair) {
            *out++ = TakeEscapedPair(table, body, position);
        } else {
            *out++ = body[position++];
        }
    }
}

// Both decoding passes, for the kernels' one-pass entry: the original is
// written only when the body is well formed.
[[nodiscard]] inline ScanResult DecodeBodyBytes(const DecodeTable& table, const char* body, std::size_t n,
                                                char* out, const char* outEnd) {
    const ScanResult scan = ScanBodyBytes(table, body, n, false);
    if (scan.valid) WriteOriginalBytes(table, body, n, out, outEnd, false);
    return scan;
}

}  // namespace qzt38::internal
