// Per-byte lookup tables derived, inside each conversion, from the sets that
// the scheme set-up has just made. They replace searching the sets character
// by character; they are never cached across calls.
#pragma once

#include <array>
#include <cstdint>

#include "qzt38/coding_scheme.h"

namespace qzt38::detail {

inline std::uint8_t Byte(char c) {
    return static_cast<std::uint8_t>(c);
}

struct EncodeTable {
    // Output bytes for an input byte: 0 when the scheme cannot write it,
    // 1 when it stands for itself, 2 for an escape pair.
    std::array<std::uint8_t, 256> width{};
    std::array<char, 256> second{};  // the safe character of an escape pair, else 0
    char escChar = 0;                // the first character of every escape pair
    bool zeroSecond = false;         // whether some pair's safe character is the byte 0
};

struct DecodeTable {
    // A body byte: 0 when not acceptable, 1 when it stands for itself,
    // 2 when it is sEscChar and opens an escape pair.
    std::array<std::uint8_t, 256> kind{};
    // For the byte after sEscChar: whether the pair stands for a character,
    // and which one.
    std::array<bool, 256> pairValid{};
    std::array<char, 256> unescaped{};
    char escChar = 0;
};

EncodeTable BuildEncodeTable(const CodingScheme& scheme);
DecodeTable BuildDecodeTable(const CodingScheme& scheme);

}  // namespace qzt38::detail
