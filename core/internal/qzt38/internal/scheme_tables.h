// The scheme set-up as each conversion runs it: the derived sets are laid out
// as per-byte lookup tables in fixed-size storage, made afresh in every call
// and never cached.
#pragma once

#include <array>
#include <cstdint>

#include "qzt38/coding_scheme.h"

namespace qzt38::detail {

inline std::uint8_t Byte(char c) {
    return static_cast<std::uint8_t>(c);
}

// What an input byte becomes in a body.
enum EncodedWidth : std::uint8_t {
    kUnwritable = 0,  // no character of the scheme: the input is invalid
    kItself = 1,      // a character of sAllowed, which stands for itself
    kEscapePair = 2,  // a character of sEscapable, written as its escape pair
};

struct EncodeTable {
    std::array<std::uint8_t, 256> width{};  // an EncodedWidth per byte
    std::array<char, 256> second{};         // the safe character of an escape pair, else 0
    char escChar = 0;                       // the first character of every escape pair
    bool zeroSecond = false;                // whether some pair's safe character is the byte 0
};

// What a body byte is.
enum BodyByteKind : std::uint8_t {
    kUnacceptable = 0,  // neither in sAllowed nor sEscChar
    kPlain = 1,         // a character of sAllowed
    kOpensPair = 2,     // sEscChar, which opens an escape pair
};

struct DecodeTable {
    std::array<std::uint8_t, 256> kind{};  // a BodyByteKind per byte
    // For the byte after sEscChar: whether the pair stands for a character,
    // and which one.
    std::array<bool, 256> pairValid{};
    std::array<char, 256> unescaped{};
    char escChar = 0;
};

// Each runs the scheme set-up on `constants`, consistency guard included, and
// lays out what it derives for one direction.
EncodeTable SetUpEncoding(const SchemeConstants& constants);
DecodeTable SetUpDecoding(const SchemeConstants& constants);

}  // namespace qzt38::detail
