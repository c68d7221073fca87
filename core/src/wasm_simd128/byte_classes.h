// The byte classes of the WebAssembly SIMD kernels in registers. A set is
// tested with each byte's high nibble as an index into 16-byte swizzle rows
// of set bits and its low nibble picking the bit; a byte-to-byte map is
// looked up one high-nibble row at a time.
#pragma once

#include <tuple>

#include "vectors.h"

namespace qzt38::internal::wasm_simd128 {

// What a set test needs of the bytes of a vector: the high nibble as row
// index, and the bit of the low nibble in each half of a row.
struct Nibbles {
    Vector high;
    Vector lowBit;   // 1 << l for l < 8, else 0
    Vector highBit;  // 1 << (l - 8) for l >= 8, else 0
};

QZT38_INLINE Nibbles Split(Vector v) {
    const Vector kLowBits{wasm_u8x16_const(1, 2, 4, 8, 16, 32, 64, 128, 0, 0, 0, 0, 0, 0, 0, 0)};
    const Vector kHighBits{wasm_u8x16_const(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, 128)};
    const Vector low = v & Vector::Splat(0x0F);
    return {v.HighNibbles(), kLowBits.Shuffle(low), kHighBits.Shuffle(low)};
}

// A VectorByteSet in registers.
struct ByteSet {
    Vector low;
    Vector high;

    QZT38_INLINE static ByteSet Load(const VectorByteSet& set) {
        return {Vector::Load(set.low.data()), Vector::Load(set.high.data())};
    }

    // The lanes whose byte is in the set.
    [[nodiscard]] QZT38_INLINE Vector::Mask Members(const Nibbles& n) const {
        return ((low.Shuffle(n.high) & n.lowBit) | (high.Shuffle(n.high) & n.highBit)).NonZeroLanes();
    }
};

// The high-nibble rows that a map holds.
inline constexpr int kMapRows = 8;
static_assert(kMapRows == std::tuple_size<decltype(VectorByteMap::delta)>::value);

// A VectorByteMap in registers. A swizzle yields 0 for an index of 16 and
// more, so each row's lookup counts only for the bytes of that row: the rows
// are kept whole (the XOR of the deltas up to each), not as deltas.
struct ByteMap {
    Vector lowest;  // the lowest byte of its rows, in every lane
    int rows;
    Vector row[kMapRows];

    QZT38_INLINE static ByteMap Load(const VectorByteMap& map) {
        ByteMap m;
        m.lowest = Vector::Splat(static_cast<char>(16 * map.first));
        m.rows = map.rows;
        Vector whole = Vector::Zero();
        for (int k = 0; k < m.rows; ++k) {
            whole = whole ^ Vector::Load(map.delta[static_cast<std::size_t>(k)].data());
            m.row[k] = whole;
        }
        return m;
    }

    // The image of each byte of v in the map's rows; 0 for the others.
    [[nodiscard]] QZT38_INLINE Vector Lookup(Vector v) const {
        const Vector sixteen = Vector::Splat(16);
        Vector index = v - lowest;
        Vector result = Vector::Zero();
        for (int k = 0; k < rows; ++k) {
            result = result | row[k].Shuffle(index);
            index = index - sixteen;
        }
        return result;
    }
};

}  // namespace qzt38::internal::wasm_simd128
