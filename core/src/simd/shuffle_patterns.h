// The byte-shuffle tables of every instruction set's writers, made at
// compile time: zeroLane is the index that makes a shuffle give 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qzt38::internal::simd {

// Patterns that pack the bytes whose bit is set, of 8, to the front.
constexpr std::array<std::array<std::uint8_t, 8>, 256> MakePackPatterns(std::uint8_t zeroLane) {
    std::array<std::array<std::uint8_t, 8>, 256> patterns{};
    for (std::size_t mask = 0; mask < 256; ++mask) {
        std::size_t k = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            if (mask & (std::size_t{1} << j)) patterns[mask][k++] = static_cast<std::uint8_t>(j);
        }
        while (k < 8) patterns[mask][k++] = zeroLane;
    }
    return patterns;
}

// Patterns that keep, of 8 (first, second) pairs, every first byte and the
// second bytes whose bit is set: the spreading of 8 input bytes into their
// output when the set bits mark escape pairs.
constexpr std::array<std::array<std::uint8_t, 16>, 256> MakeSpreadPatterns(std::uint8_t zeroLane) {
    std::array<std::array<std::uint8_t, 16>, 256> patterns{};
    for (std::size_t mask = 0; mask < 256; ++mask) {
        std::size_t k = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            patterns[mask][k++] = static_cast<std::uint8_t>(2 * j);
            if (mask & (std::size_t{1} << j)) patterns[mask][k++] = static_cast<std::uint8_t>(2 * j + 1);
        }
        while (k < 16) patterns[mask][k++] = zeroLane;
    }
    return patterns;
}

}  // namespace qzt38::internal::simd
