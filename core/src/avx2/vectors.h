// The vectors of the AVX2 kernels, and the target region that all their
// code lies in: only the AVX2 files use AVX2, so the rest of the build runs
// on any x86-64.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "../scalar_passes.h"
#include "../simd/common.h"

// What lies between these is compiled for AVX2, POPCNT and BMI1, which the
// dispatch checks for. Every header goes before it: an inline function of
// one, built for AVX2 in one file, might be the copy that the linker keeps
// for all of them.
#if defined(__clang__)
#define QZT38_AVX2_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,popcnt,bmi\"))), apply_to = function)")
#define QZT38_AVX2_END _Pragma("clang attribute pop")
#else
#define QZT38_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,popcnt,bmi\")")
#define QZT38_AVX2_END _Pragma("GCC pop_options")
#endif

QZT38_AVX2_BEGIN

namespace qzt38::internal::avx2 {

// A shuffle index with its top bit set yields the byte 0.
inline constexpr std::uint8_t kZeroLane = 0x80;

// Sixteen bytes in an SSE register, one a lane: half a Vector, or a row of
// a table.
struct HalfVector {
    __m128i bits;

    static HalfVector Load(const void* p) { return {_mm_loadu_si128(static_cast<const __m128i*>(p))}; }
    // The 8 bytes at p in lanes 0 to 7, the other lanes 0.
    static HalfVector LoadEight(const void* p) { return {_mm_loadl_epi64(static_cast<const __m128i*>(p))}; }
    static HalfVector Zero() { return {_mm_setzero_si128()}; }
    // `low` in lanes 0 to 7, `high` in lanes 8 to 15.
    static HalfVector OfWords(std::uint64_t low, std::uint64_t high) {
        return {_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low))};
    }

    void Store(void* p) const { _mm_storeu_si128(static_cast<__m128i*>(p), bits); }
    // To 16-byte aligned p.
    void StoreAligned(void* p) const { _mm_store_si128(static_cast<__m128i*>(p), bits); }
    // Lanes 0 to 7 alone.
    void StoreEight(void* p) const { _mm_storel_epi64(static_cast<__m128i*>(p), bits); }

    // Lane i gets the lane that lane i of `index` names, or 0 where that
    // index has its top bit set.
    [[nodiscard]] HalfVector Shuffle(HalfVector index) const { return {_mm_shuffle_epi8(bits, index.bits)}; }
    // Lanes 8 to 15 in lanes 0 to 7 (and in 8 to 15).
    [[nodiscard]] HalfVector UpperEight() const { return {_mm_unpackhi_epi64(bits, bits)}; }
};

inline HalfVector operator|(HalfVector a, HalfVector b) {
    return {_mm_or_si128(a.bits, b.bits)};
}
inline HalfVector operator^(HalfVector a, HalfVector b) {
    return {_mm_xor_si128(a.bits, b.bits)};
}
// The bits of b that a does not have.
inline HalfVector AndNot(HalfVector a, HalfVector b) {
    return {_mm_andnot_si128(a.bits, b.bits)};
}

// Shuffle indexes that move the bytes from an offset down to lane 0 and
// zero the lanes past the end of a 16-byte load.
constexpr std::array<std::uint8_t, 48> MakeSlide() {
    std::array<std::uint8_t, 48> slide{};
    for (std::size_t i = 0; i < slide.size(); ++i)
        slide[i] = i < 16 ? static_cast<std::uint8_t>(i) : kZeroLane;
    return slide;
}
inline constexpr auto kSlide = MakeSlide();

template <typename T>
T LoadScalar(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// 32 bytes in an AVX2 register, one a lane. A mask of lanes holds a bit a
// lane, lane 0 the lowest.
struct Vector {
    using Mask = std::uint32_t;
    static constexpr std::size_t kLanes = 32;
    static constexpr Mask kAllLanes = 0xFFFFFFFFu;

    __m256i bits;

    static Vector Load(const void* p) { return {_mm256_loadu_si256(static_cast<const __m256i*>(p))}; }
    // The n < 32 bytes at p in lanes 0 to n - 1, the other lanes 0; reads
    // no byte outside them.
    QZT38_INLINE static Vector LoadPart(const char* p, std::size_t n);
    // The vector at p, of which the bytes before `end` count: a whole load
    // where the bytes lie before `readable`, otherwise only those bytes.
    QZT38_INLINE static Vector LoadBlock(const char* p, const char* end, const char* readable) {
        if (readable - p >= static_cast<std::ptrdiff_t>(kLanes)) return Load(p);
        return LoadPart(p, static_cast<std::size_t>(end - p));
    }
    static Vector Splat(char c) { return {_mm256_set1_epi8(c)}; }
    static Vector Zero() { return {_mm256_setzero_si256()}; }
    // `row` in both halves.
    static Vector BothHalves(HalfVector row) { return {_mm256_broadcastsi128_si256(row.bits)}; }
    static Vector OfHalves(HalfVector low, HalfVector high) {
        return {_mm256_inserti128_si256(_mm256_castsi128_si256(low.bits), high.bits, 1)};
    }
    // `low` in lanes 0 to 15, the other lanes 0.
    static Vector OfLowHalf(HalfVector low) { return {_mm256_zextsi128_si256(low.bits)}; }

    void Store(void* p) const { _mm256_storeu_si256(static_cast<__m256i*>(p), bits); }
    // To 32-byte aligned p.
    void StoreAligned(void* p) const { _mm256_store_si256(static_cast<__m256i*>(p), bits); }
    [[nodiscard]] HalfVector Low() const { return {_mm256_castsi256_si128(bits)}; }
    [[nodiscard]] HalfVector High() const { return {_mm256_extracti128_si256(bits, 1)}; }

    // The lanes whose top bit is set.
    [[nodiscard]] Mask TopBits() const { return static_cast<Mask>(_mm256_movemask_epi8(bits)); }
    // All ones in the lanes equal to those of `other`, 0 in the others.
    [[nodiscard]] Vector Equals(Vector other) const { return {_mm256_cmpeq_epi8(bits, other.bits)}; }
    // The lanes equal to those of `other`.
    [[nodiscard]] Mask LanesEqualTo(Vector other) const { return Equals(other).TopBits(); }
    // In each half, lane i gets the lane of that half that the low nibble of
    // lane i of `index` names, or 0 where that index has its top bit set.
    [[nodiscard]] Vector Shuffle(Vector index) const { return {_mm256_shuffle_epi8(bits, index.bits)}; }
    // Each lane's high nibble, 0 to 15.
    [[nodiscard]] Vector HighNibbles() const;

    static Mask LanesBelow(std::size_t n) { return n >= kLanes ? kAllLanes : (Mask{1} << n) - 1; }
    static int CountLanes(Mask lanes) { return __builtin_popcount(lanes); }
    static std::size_t FirstLane(Mask lanes) { return static_cast<std::size_t>(__builtin_ctz(lanes)); }
};

inline Vector operator&(Vector a, Vector b) {
    return {_mm256_and_si256(a.bits, b.bits)};
}
inline Vector operator|(Vector a, Vector b) {
    return {_mm256_or_si256(a.bits, b.bits)};
}
inline Vector operator^(Vector a, Vector b) {
    return {_mm256_xor_si256(a.bits, b.bits)};
}
// Lane by lane, modulo 256.
inline Vector operator-(Vector a, Vector b) {
    return {_mm256_sub_epi8(a.bits, b.bits)};
}

// The lanes of `ifSet` where `mask` has its top bit set, of `ifClear` in
// the others.
inline Vector Select(Vector mask, Vector ifSet, Vector ifClear) {
    return {_mm256_blendv_epi8(ifClear.bits, ifSet.bits, mask.bits)};
}

// In each half, lanes 0 to 7 of a and of b in turn: a's lane 0, b's lane 0,
// a's lane 1, ...
inline Vector InterleaveLow(Vector a, Vector b) {
    return {_mm256_unpacklo_epi8(a.bits, b.bits)};
}
// The same of lanes 8 to 15 of each half.
inline Vector InterleaveHigh(Vector a, Vector b) {
    return {_mm256_unpackhi_epi8(a.bits, b.bits)};
}

// v moved up one lane, with the last lane of `previous` in lane 0.
inline Vector ShiftUp(Vector v, Vector previous) {
    return {_mm256_alignr_epi8(v.bits, _mm256_permute2x128_si256(previous.bits, v.bits, 0x21), 15)};
}

inline Vector Vector::HighNibbles() const {
    return Vector{_mm256_srli_epi16(bits, 4)} & Splat(0x0F);
}

// Overlapping loads from both ends cover the bytes.
QZT38_INLINE Vector Vector::LoadPart(const char* p, std::size_t n) {
    if (n >= 16) {
        const HalfVector high =
            HalfVector::Load(p + n - 16).Shuffle(HalfVector::Load(kSlide.data() + (32 - n)));
        return OfHalves(HalfVector::Load(p), high);
    }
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
    return OfLowHalf(HalfVector::OfWords(low, high));
}

}  // namespace qzt38::internal::avx2

QZT38_AVX2_END
