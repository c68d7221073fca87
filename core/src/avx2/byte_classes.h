// The byte classes of the AVX2 kernels in registers. A set is tested with
// each byte's high nibble as an index into 16-byte shuffle rows of set bits
// and its low nibble picking the bit; a byte-to-byte map is looked up one
// high-nibble row at a time.
#pragma once

#include <tuple>

#include "vectors.h"

QZT38_AVX2_BEGIN

namespace qzt38::internal::avx2 {

// What a set test needs of the bytes of a vector: the high nibble as row
// index, and the bit of the low nibble in each half of a row.
struct Nibbles {
    Vector high;
    Vector lowBit;   // 1 << l for l < 8, else 0
    Vector highBit;  // 1 << (l - 8) for l >= 8, else 0
};

QZT38_INLINE Nibbles Split(Vector v) {
    const Vector kLowBits{_mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                           1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0)};
    const Vector kHighBits{_mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128,  //
                                            0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128)};
    const Vector low = v & Vector::Splat(0x0F);
    return {v.HighNibbles(), kLowBits.Shuffle(low), kHighBits.Shuffle(low)};
}

// A VectorByteSet in registers, each row in both halves.
struct ByteSet {
    Vector low;
    Vector high;

    QZT38_INLINE static ByteSet Load(const VectorByteSet& set) {
        return {Vector::BothHalves(HalfVector::Load(set.low.data())),
                Vector::BothHalves(HalfVector::Load(set.high.data()))};
    }

    // The lanes whose byte is in the set.
    [[nodiscard]] QZT38_INLINE Vector::Mask Members(const Nibbles& n) const {
        const Vector in = (low.Shuffle(n.high) & n.lowBit) | (high.Shuffle(n.high) & n.highBit);
        return ~in.LanesEqualTo(Vector::Zero());
    }
};

// The high-nibble rows that a map holds: its lookup lowers a byte by 16 a
// row, and a shuffle index reaches 128 values before its top bit yields 0.
inline constexpr int kMapRows = kZeroLane / 16;
static_assert(kMapRows == std::tuple_size<decltype(VectorByteMap::delta)>::value);

// A VectorByteMap in registers.
struct ByteMap {
    // The lowest byte of its rows in every lane, made once here rather than
    // at every lookup: decoding short texts in batches took 4% less.
    Vector lowest;
    int rows;
    Vector delta[kMapRows];

    QZT38_INLINE static ByteMap Load(const VectorByteMap& map) {
        ByteMap m;
        m.lowest = Vector::Splat(static_cast<char>(16 * map.first));
        m.rows = map.rows;
        for (int k = 0; k < m.rows; ++k)
            m.delta[k] = Vector::BothHalves(HalfVector::Load(map.delta[static_cast<std::size_t>(k)].data()));
        return m;
    }

    // A shuffle yields 0 for an index with its top bit set. Lowering the
    // byte by 16 a row at a time, each row's lookup thus counts for exactly
    // the bytes of that row and the rows above it, of which the XOR keeps the
    // byte's own row.
    [[nodiscard]] QZT38_INLINE Vector Lookup(Vector v) const {
        const Vector sixteen = Vector::Splat(16);
        Vector index = v - lowest;
        Vector result = Vector::Zero();
        for (int k = 0; k < rows; ++k) {
            result = result ^ delta[k].Shuffle(index);
            index = index - sixteen;
        }
        return result;
    }
};

}  // namespace qzt38::internal::avx2

QZT38_AVX2_END
