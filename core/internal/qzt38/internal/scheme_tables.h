// The scheme set-up as each conversion runs it: the derived sets are laid out
// as per-byte lookup tables in fixed-size storage, made afresh in every call
// and never cached.
#pragma once

#include <array>
#include <cstdint>

#include "qzt38/internal/scheme.h"

namespace qzt38::detail {

inline std::uint8_t Byte(char c) {
    return static_cast<std::uint8_t>(c);
}

// Which passes a table is laid out for. The byte-at-a-time passes read an
// entry only where it means something, so most of a table can be left
// unwritten; the vector passes read whole rows and need every entry. Laying
// out only what a call needs keeps the set-up of a short text cheap.
enum class TableUse { kByteAtATime, kAnyPass };

// What an input byte becomes in a body.
enum EncodedWidth : std::uint8_t {
    kUnwritable = 0,  // no character of the scheme: the input is invalid
    kItself = 1,      // a character of sAllowed, which stands for itself
    kEscapePair = 2,  // a character of sEscapable, written as its escape pair
};

struct EncodeTable {
    std::array<std::uint8_t, 256> width{};  // an EncodedWidth per byte
    // The safe character of each escape pair. Laid out for the byte-at-a-time
    // passes, only the entries of escaped bytes and of byte 0 are written;
    // for any pass, every other entry is 0.
    std::array<char, 256> second;
    char escChar = 0;         // the first character of every escape pair
    bool zeroSecond = false;  // whether some pair's safe character is the byte 0
    bool anyPass = false;     // laid out for the vector passes too
};

// What a body byte is: a combination of these bits, 0 for a byte that makes
// the body unacceptable.
enum BodyByteKind : std::uint8_t {
    kPlain = 1,       // a character of sAllowed
    kOpensPair = 2,   // sEscChar, which opens an escape pair
    kClosesPair = 4,  // a safe character that, after sEscChar, stands for a character
};

struct DecodeTable {
    std::array<std::uint8_t, 256> kind{};  // BodyByteKind bits per byte
    // For the byte after sEscChar: which character the pair stands for,
    // written where kind holds kClosesPair. For any pass, both are written
    // for every byte.
    std::array<char, 256> unescaped;
    std::array<bool, 256> pairValid;
    char escChar = 0;
    bool anyPass = false;  // laid out for the vector passes too
};

// Each runs the scheme set-up on `constants`, consistency guard included, and
// lays out what it derives for one direction and the passes of `use`.
EncodeTable SetUpEncoding(const SchemeConstants& constants, TableUse use);
DecodeTable SetUpDecoding(const SchemeConstants& constants, TableUse use);

}  // namespace qzt38::detail
