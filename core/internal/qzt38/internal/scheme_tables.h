// The scheme set-up as each conversion runs it: the derived sets are laid out
// as lookup tables in fixed-size storage, made afresh in every call and never
// cached.
#pragma once

#include <array>
#include <cstdint>

#include "qzt38/internal/scheme.h"

namespace qzt38::internal {

[[nodiscard]] inline std::uint8_t Byte(char c) {
    return static_cast<std::uint8_t>(c);
}

// Which passes a table is laid out for. The byte-at-a-time passes read an
// entry only where it means something, so most of a table can be left
// unwritten. The vector passes read only the vector layout, which the vector
// set-up makes straight from the constants; kVector asks for that alone
// (falling back to the byte tables where the vector passes cannot take the
// scheme), kAnyPass for both layouts.
enum class TableUse { kByteAtATime, kVector, kAnyPass };

// A set of byte values as two 16-byte shuffle rows indexed by a byte's high
// nibble: bit l of low[h] says whether the byte 16h + l is in the set, bit
// l - 8 of high[h] the same for l from 8 to 15.
struct VectorByteSet {
    alignas(16) std::array<std::uint8_t, 16> low;
    alignas(16) std::array<std::uint8_t, 16> high;
};

// A map from byte values to bytes over the high-nibble rows first to
// first + rows - 1 (at most 8): delta[k] holds row first + k XORed with the
// row before it, so that XORing the lookups of rows first to h gives row h.
// What it yields for bytes outside its rows is unspecified.
struct VectorByteMap {
    std::uint8_t first;
    std::uint8_t rows;
    alignas(16) std::array<std::array<std::uint8_t, 16>, 8> delta;
};

// What an input byte becomes in a body.
enum EncodedWidth : std::uint8_t {
    kUnwritable = 0,  // no character of the scheme: the input is invalid
    kItself = 1,      // a character of sAllowed, which stands for itself
    kEscapePair = 2,  // a character of sEscapable, written as its escape pair
};

struct EncodeTable {
    // The byte-at-a-time layout: an EncodedWidth per byte, and the safe
    // character of each escape pair. Only the entries of escaped bytes and
    // of byte 0 of `second` are written; for kAnyPass, every other is 0.
    // Unwritten when the table is laid out for the vector passes alone.
    std::array<std::uint8_t, 256> width;
    std::array<char, 256> second;
    char escChar = 0;         // the first character of every escape pair
    bool zeroSecond = false;  // whether some pair's safe character is the byte 0
    bool bytes = false;       // laid out for the byte-at-a-time passes
    bool vector = false;      // laid out for the vector passes
    // The vector layout: the bytes that can be written, the escaped ones,
    // and each escaped byte's safe character (0 for the others).
    VectorByteSet writable;
    VectorByteSet escaped;
    VectorByteMap seconds;
};

// What a body byte is: a combination of these bits, 0 for a byte that makes
// the body unacceptable.
enum BodyByteKind : std::uint8_t {
    kPlain = 1,       // a character of sAllowed
    kOpensPair = 2,   // sEscChar, which opens an escape pair
    kClosesPair = 4,  // a safe character that, after sEscChar, stands for a character
};

struct DecodeTable {
    // The byte-at-a-time layout: BodyByteKind bits per byte; for the byte
    // after sEscChar, which character the pair stands for, written where
    // kind holds kClosesPair (for kAnyPass, both are written for every byte).
    std::array<std::uint8_t, 256> kind;
    std::array<char, 256> unescaped;
    std::array<bool, 256> pairValid;
    char escChar = 0;
    bool bytes = false;   // laid out for the byte-at-a-time passes
    bool vector = false;  // laid out for the vector passes
    // The vector layout: the bytes a body may hold, the safe characters that
    // close a pair, and what each of them stands for.
    VectorByteSet acceptable;
    VectorByteSet closesPair;
    VectorByteMap originals;
};

// Each runs the scheme set-up on `constants`, consistency guard included, and
// lays out what it derives for one direction and the passes of `use`.
[[nodiscard]] EncodeTable SetUpEncoding(const SchemeConstants& constants, TableUse use);
[[nodiscard]] DecodeTable SetUpDecoding(const SchemeConstants& constants, TableUse use);

}  // namespace qzt38::internal
