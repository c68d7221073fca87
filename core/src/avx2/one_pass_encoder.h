// The AVX2 encoder of a long text in one pass: a single map lookup gives,
// for each byte, its safe character, 0 for a plain byte or a top bit for
// one that cannot be written, so the validity test, the mapping and the
// spreading of escape pairs take each vector once.
#pragma once

#include "encoder.h"

QZT38_AVX2_BEGIN

namespace qzt38::internal::avx2 {

// What a map lookup yields for a byte that cannot be written.
inline constexpr std::uint8_t kUnwritableCode = 0x80;

// The one-pass map of a table's vector layout, made at the start of the
// pass: its rows run from the first of `seconds` to the last row of ASCII,
// each byte's safe character there, kUnwritableCode where `writable` lacks
// the byte. A byte below those rows lowers to an index with its top bit
// set in every row, so it yields 0, and the pass tests it apart.
QZT38_INLINE ByteMap OnePassCodes(const EncodeTable& table) {
    const HalfVector bitOfLane =
        HalfVector::OfWords(0x8040201008040201u, 0x8040201008040201u);  // 1 << (l % 8) in lane l
    const HalfVector unwritable{_mm_set1_epi8(static_cast<char>(kUnwritableCode))};
    const int first = table.seconds.first;
    ByteMap codes;
    codes.lowest = Vector::Splat(static_cast<char>(16 * first));
    codes.rows = kMapRows - first;
    HalfVector second = HalfVector::Zero();
    HalfVector before = HalfVector::Zero();
    for (int k = 0; k < codes.rows; ++k) {
        const auto h = static_cast<std::size_t>(first + k);
        if (k < table.seconds.rows)
            second = second ^ HalfVector::Load(table.seconds.delta[static_cast<std::size_t>(k)].data());
        else
            second = HalfVector::Zero();
        // Row h of the set: its low byte in lanes 0 to 7, its high byte in 8 to 15.
        const HalfVector setRow = HalfVector::OfWords(0x0101010101010101u * table.writable.low[h],
                                                      0x0101010101010101u * table.writable.high[h]);
        const HalfVector writable{_mm_cmpeq_epi8(_mm_and_si128(setRow.bits, bitOfLane.bits), bitOfLane.bits)};
        const HalfVector row = second | AndNot(writable, unwritable);
        codes.delta[k] = Vector::BothHalves(row ^ before);
        before = row;
    }
    return codes;
}

// The one-pass step, for simd::WriteVectors: writes the body of the lanes
// of each vector as Encoder::Write does, and gathers the lanes that cannot
// be written, whatever it then wrote for them.
struct OnePassEncoder {
    using Vector = avx2::Vector;
    using Mask = Vector::Mask;
    static constexpr std::size_t kMostStored = Encoder::kMostStored;

    ByteMap codes;
    Vector escape;
    Mask unwritable = 0;

    explicit OnePassEncoder(const EncodeTable& table)
        : codes(OnePassCodes(table)), escape(Vector::Splat(table.escChar)) {}

    [[nodiscard]] bool Valid() const { return unwritable == 0; }
    [[nodiscard]] bool Faulty() const { return unwritable != 0; }

    QZT38_INLINE char* Write(Vector v, Mask lanes, char* out) {
        const Vector code = codes.Lookup(v);
        unwritable |= UnwritableOf(codes, v, code) & lanes;
        return Encoder::WritePairs(v, code, escape, lanes, out);
    }

    // The lanes of v that cannot be written, given the code of each.
    QZT38_INLINE static Mask UnwritableOf(const ByteMap& codes, Vector v, Vector code) {
        // Signed, so that the bytes from 128 up count as below the rows.
        const Vector below{_mm256_cmpgt_epi8(codes.lowest.bits, v.bits)};
        return (code | below).TopBits();
    }
};

// The encoder of the batch walk: Encoder's steps for the texts taken by
// scan and write, and for the texts in the vectors loaded at their start
// the one-pass map, whose one lookup a vector both tests and maps it.
struct TextsEncoder : Encoder {
    ByteMap codes;

    explicit TextsEncoder(const EncodeTable& table) : Encoder(table), codes(OnePassCodes(table)) {}

    // Writes the body of `lanes` of v as Write does, whatever the bytes,
    // and gives the lanes of them that cannot be written.
    struct Checked {
        char* end;
        Mask unwritable;
    };
    [[nodiscard]] QZT38_INLINE Checked WriteChecked(Vector v, Mask lanes, char* out) const {
        const Vector code = codes.Lookup(v);
        const Mask unwritable = OnePassEncoder::UnwritableOf(codes, v, code) & lanes;
        return {WritePairs(v, code, escape, lanes, out), unwritable};
    }

    // MapPairs, and the lanes that cannot be written.
    struct CheckedPairs {
        Pairs pairs;
        Mask unwritable;
    };
    [[nodiscard]] QZT38_INLINE CheckedPairs MapChecked(Vector v) const {
        const Vector code = codes.Lookup(v);
        const Vector isPlain = code.Equals(Vector::Zero());
        return {{Select(isPlain, v, escape), code, ~isPlain.TopBits()},
                OnePassEncoder::UnwritableOf(codes, v, code)};
    }
};

}  // namespace qzt38::internal::avx2

QZT38_AVX2_END
