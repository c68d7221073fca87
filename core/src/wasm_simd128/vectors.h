// The vectors of the WebAssembly SIMD kernels. These files are compiled only
// into the engine built with -msimd128, which runs only where the engine
// validates SIMD; the glue loads the scalar engine elsewhere.
#pragma once

#include <wasm_simd128.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../scalar_passes.h"
#include "../simd/common.h"

namespace qzt38::internal::wasm_simd128 {

// A swizzle index of 16 or more yields the byte 0.
inline constexpr std::uint8_t kZeroLane = 0x80;

template <typename T>
T LoadScalar(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// 16 bytes in a v128, one a lane. A mask of lanes holds a bit a lane, lane
// 0 the lowest, and no bit above lane 15: every complement is taken within
// kAllLanes.
struct Vector {
    using Mask = std::uint32_t;
    static constexpr std::size_t kLanes = 16;
    static constexpr Mask kAllLanes = 0xFFFFu;

    v128_t bits;

    static Vector Load(const void* p) { return {wasm_v128_load(p)}; }
    // The 8 bytes at p in lanes 0 to 7, the other lanes 0.
    static Vector LoadEight(const void* p) { return {wasm_v128_load64_zero(p)}; }
    // The n < 16 bytes at p in lanes 0 to n - 1, the other lanes 0; reads no
    // byte outside them.
    QZT38_INLINE static Vector LoadPart(const char* p, std::size_t n);
    // The vector at p, of which the bytes before `end` count: a whole load
    // where the bytes lie before `readable`, otherwise only those bytes.
    QZT38_INLINE static Vector LoadBlock(const char* p, const char* end, const char* readable) {
        if (readable - p >= static_cast<std::ptrdiff_t>(kLanes)) return Load(p);
        return LoadPart(p, static_cast<std::size_t>(end - p));
    }
    static Vector Splat(char c) { return {wasm_i8x16_splat(c)}; }
    static Vector Zero() { return {wasm_i64x2_const(0, 0)}; }
    // `low` in lanes 0 to 7, `high` in lanes 8 to 15.
    static Vector OfWords(std::uint64_t low, std::uint64_t high) {
        return {wasm_i64x2_make(static_cast<std::int64_t>(low), static_cast<std::int64_t>(high))};
    }

    void Store(void* p) const { wasm_v128_store(p, bits); }
    // Lanes 0 to 7 alone.
    void StoreEight(void* p) const { wasm_v128_store64_lane(p, bits, 0); }
    // Lanes 8 to 15 in lanes 0 to 7 (and in 8 to 15).
    [[nodiscard]] Vector UpperEight() const { return {wasm_i64x2_shuffle(bits, bits, 1, 1)}; }

    // The lanes whose top bit is set.
    [[nodiscard]] Mask TopBits() const { return static_cast<Mask>(wasm_i8x16_bitmask(bits)); }
    // All ones in the lanes equal to those of `other`, 0 in the others.
    [[nodiscard]] Vector Equals(Vector other) const { return {wasm_i8x16_eq(bits, other.bits)}; }
    // The lanes equal to those of `other`.
    [[nodiscard]] Mask LanesEqualTo(Vector other) const { return Equals(other).TopBits(); }
    // The lanes that are not 0.
    [[nodiscard]] Mask NonZeroLanes() const {
        return Vector{wasm_i8x16_ne(bits, wasm_i64x2_const(0, 0))}.TopBits();
    }
    // Lane i gets the lane that lane i of `index` names, or 0 where that
    // index is 16 or more (kZeroLane among them).
    [[nodiscard]] Vector Shuffle(Vector index) const { return {wasm_i8x16_swizzle(bits, index.bits)}; }
    // Each lane's high nibble, 0 to 15.
    [[nodiscard]] Vector HighNibbles() const { return {wasm_u8x16_shr(bits, 4)}; }

    static Mask LanesBelow(std::size_t n) { return n >= kLanes ? kAllLanes : (Mask{1} << n) - 1; }
    static int CountLanes(Mask lanes) { return __builtin_popcount(lanes); }
    static std::size_t FirstLane(Mask lanes) { return static_cast<std::size_t>(__builtin_ctz(lanes)); }
    // The lanes not in `lanes`.
    static Mask Others(Mask lanes) { return kAllLanes & ~lanes; }
};

inline Vector operator&(Vector a, Vector b) {
    return {wasm_v128_and(a.bits, b.bits)};
}
inline Vector operator|(Vector a, Vector b) {
    return {wasm_v128_or(a.bits, b.bits)};
}
inline Vector operator^(Vector a, Vector b) {
    return {wasm_v128_xor(a.bits, b.bits)};
}
// Lane by lane, modulo 256.
inline Vector operator-(Vector a, Vector b) {
    return {wasm_i8x16_sub(a.bits, b.bits)};
}

// The lanes of `ifSet` where `mask` is all ones, of `ifClear` where it is 0.
inline Vector Select(Vector mask, Vector ifSet, Vector ifClear) {
    return {wasm_v128_bitselect(ifSet.bits, ifClear.bits, mask.bits)};
}

// Lanes 0 to 7 of a and of b in turn: a's lane 0, b's lane 0, a's lane 1, ...
inline Vector InterleaveLow(Vector a, Vector b) {
    return {wasm_i8x16_shuffle(a.bits, b.bits, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23)};
}
// The same of lanes 8 to 15.
inline Vector InterleaveHigh(Vector a, Vector b) {
    return {wasm_i8x16_shuffle(a.bits, b.bits, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)};
}

// v moved up one lane, with the last lane of `previous` in lane 0.
inline Vector ShiftUp(Vector v, Vector previous) {
    return {wasm_i8x16_shuffle(previous.bits, v.bits, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                               29, 30)};
}

// Overlapping loads from both ends cover the bytes.
QZT38_INLINE Vector Vector::LoadPart(const char* p, std::size_t n) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (n >= 8) {
        low = LoadScalar<std::uint64_t>(p);
        if (n > 8) high = LoadScalar<std::uint64_t>(p + n - 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        low = LoadScalar<std::uint32_t>(p) |
              (std::uint64_t{LoadScalar<std::uint32_t>(p + n - 4)} << (8 * (n - 4)));
    } else if (n >= 2) {
        low = LoadScalar<std::uint16_t>(p) |
              (std::uint64_t{LoadScalar<std::uint16_t>(p + n - 2)} << (8 * (n - 2)));
    } else if (n == 1) {
        low = static_cast<std::uint8_t>(p[0]);
    }
    return OfWords(low, high);
}

}  // namespace qzt38::internal::wasm_simd128
