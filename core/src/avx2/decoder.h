// The AVX2 decoder: the validity scan and the writing of the original of a
// body, a vector of body at a time. The bytes kept of a vector are packed
// by shuffles of 8 bytes at a time.
#pragma once

#include "../simd/shuffle_patterns.h"
#include "byte_classes.h"

QZT38_AVX2_BEGIN

#include "../simd/vector_walk.h"

namespace qzt38::internal::avx2 {

// The packing of the bytes kept of 8, by their bits.
alignas(64) inline constexpr auto kPack = simd::MakePackPatterns(kZeroLane);

// Writes the 8 bytes of `bytes` whose bit is set, packed, at out.
QZT38_INLINE char* Pack(HalfVector bytes, std::uint32_t keep, char* out) {
    bytes.Shuffle(HalfVector::LoadEight(kPack[keep].data())).StoreEight(out);
    return out + Vector::CountLanes(keep);
}

// What the decoding passes keep in registers.
struct Decoder {
    using Vector = avx2::Vector;
    using Mask = Vector::Mask;
    // The most that Write stores: a vector's bytes.
    static constexpr std::size_t kMostStored = Vector::kLanes;
    // Write over the vectors of a body in order.
    struct OriginalWriter;

    ByteSet acceptable;
    ByteSet closesPair;
    ByteMap originals;
    Vector escape;

    Decoder() = default;
    explicit Decoder(const DecodeTable& table)
        : acceptable(ByteSet::Load(table.acceptable)),
          closesPair(ByteSet::Load(table.closesPair)),
          originals(ByteMap::Load(table.originals)),
          escape(Vector::Splat(table.escChar)) {}

    // The validity pass over the n body bytes at body, which needs only the
    // sets.
    QZT38_INLINE static ScanResult ScanWith(const DecodeTable& table, const char* body, std::size_t n) {
        Decoder decoder;
        decoder.acceptable = ByteSet::Load(table.acceptable);
        decoder.closesPair = ByteSet::Load(table.closesPair);
        decoder.escape = Vector::Splat(table.escChar);
        return decoder.Scan(body, n, body + n);
    }

    // A byte that is not sEscChar, standing for the byte before a body.
    [[nodiscard]] QZT38_INLINE Vector NoEscape() const { return escape ^ Vector::Splat(1); }

    // v with lane 0, a text's frame byte, made a byte that is not sEscChar:
    // the frame never opens a pair.
    [[nodiscard]] QZT38_INLINE Vector Framed(Vector v) const {
        const Vector firstLane{_mm256_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)};
        return Select(firstLane, NoEscape(), v);
    }

    // The faults of the body bytes of v in `lanes`: a byte outside the
    // body's bytes, or one after sEscChar that closes no pair (a body ending
    // in sEscChar faults in the lane after it). `carry` says that the byte
    // before v was sEscChar, and comes back saying it of v's last lane;
    // `escBits` gets the lanes that hold sEscChar.
    QZT38_INLINE Mask Faults(Vector v, Mask lanes, Mask& carry, Mask& escBits) const {
        const Nibbles nibbles = Split(v);
        escBits = v.LanesEqualTo(escape) & lanes;
        const Mask afterEscape = (escBits << 1) | carry;
        carry = escBits >> (Vector::kLanes - 1);
        return (~acceptable.Members(nibbles) & lanes) |
               (afterEscape & ~(closesPair.Members(nibbles) & lanes));
    }

    // The same for a body that lies in v alone, with nothing before it to
    // carry: through the form above, the check pass that inlines this ran
    // 2-11% slower on texts of 32 bytes and up. An sEscChar ends the body
    // when the byte after it is not in the body.
    QZT38_INLINE Mask Faults(Vector v, Mask lanes) const {
        const Nibbles nibbles = Split(v);
        const Mask afterEscape = (v.LanesEqualTo(escape) & lanes) << 1;
        return (~acceptable.Members(nibbles) & lanes) |
               (afterEscape & ~(closesPair.Members(nibbles) & lanes));
    }

    // The validity pass over the n body bytes at body. A byte after sEscChar
    // must close a pair, and a body may not end in sEscChar.
    QZT38_INLINE ScanResult Scan(const char* body, std::size_t n, const char* readable) const {
        Mask faults = 0;
        Mask carry = 0;  // whether the byte before the vector was sEscChar
        Mask escBits = 0;
        std::size_t escapes = 0;
        std::size_t i = 0;
        for (; i + Vector::kLanes <= n; i += Vector::kLanes) {
            faults |= Faults(Vector::Load(body + i), Vector::kAllLanes, carry, escBits);
            escapes += static_cast<std::size_t>(Vector::CountLanes(escBits));
        }
        for (; i < n; i += Vector::kLanes) {
            faults |= Faults(Vector::LoadBlock(body + i, body + n, readable), Vector::LanesBelow(n - i),
                             carry, escBits);
            escapes += static_cast<std::size_t>(Vector::CountLanes(escBits));
        }
        return {faults == 0 && carry == 0, escapes};
    }

    // Writes the original of the body bytes of v in `lanes`, `before` being
    // v moved up one lane with the byte before it in lane 0; returns the
    // original's end.
    QZT38_INLINE char* Write(Vector v, Vector before, Mask lanes, char* out) const {
        const Mask escBits = v.LanesEqualTo(escape) & lanes;
        const Vector afterEscape = before.Equals(escape);
        const Mask keep = ~escBits & lanes;
        // No pair, and the lanes start at lane 0: the bytes stand for themselves.
        if (escBits == 0 && (afterEscape.TopBits() & lanes) == 0 && (lanes & 1) != 0) {
            v.Store(out);
            return out + Vector::CountLanes(lanes);
        }
        return WriteKept(Select(afterEscape, originals.Lookup(v), v), keep, lanes, out);
    }

    // Writes the bytes of `decoded` in `keep`, packed, `lanes` being the
    // lanes of the body; returns their end.
    QZT38_INLINE static char* WriteKept(Vector decoded, Mask keep, Mask lanes, char* out) {
        // Pairs all the way (text made only of escapable characters): every
        // other lane, in order.
        if (keep == 0xAAAAAAAAu || keep == 0x55555555u) {
            const Vector odds{_mm256_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, -128, -128, -128, -128, -128, -128,
                                               -128, -128, 1, 3, 5, 7, 9, 11, 13, 15, -128, -128, -128, -128,
                                               -128, -128, -128, -128)};
            const Vector evens{_mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -128, -128, -128, -128, -128, -128,
                                                -128, -128, 0, 2, 4, 6, 8, 10, 12, 14, -128, -128, -128, -128,
                                                -128, -128, -128, -128)};
            const Vector picked = decoded.Shuffle(keep == 0xAAAAAAAAu ? odds : evens);
            // The first 8 lanes of each half, side by side.
            const Vector packed{_mm256_permute4x64_epi64(picked.bits, 0x08)};
            packed.Low().Store(out);
            return out + 16;
        }
        const HalfVector low = decoded.Low();
        const HalfVector high = decoded.High();
        char* end = Pack(low, keep & 0xFF, out);
        end = Pack(low.UpperEight(), (keep >> 8) & 0xFF, end);
        if ((lanes >> 16) == 0) return end;
        end = Pack(high, (keep >> 16) & 0xFF, end);
        return Pack(high.UpperEight(), keep >> 24, end);
    }

    // Writes the original of a body of at most a vector's bytes that lies
    // in v from lane 0, in `lanes`, and gets its faults as Scan finds them
    // (a body ending in sEscChar included) in `faults`, whatever was then
    // written for them: one pass over v for both, which share its escapes
    // and byte classes.
    QZT38_INLINE char* WriteChecked(Vector v, Mask lanes, char* out, Mask& faults) const {
        const Nibbles nibbles = Split(v);
        const Vector escapes = v.Equals(escape);
        const Mask escBits = escapes.TopBits() & lanes;
        faults = (~acceptable.Members(nibbles) & lanes) |
                 ((escBits << 1) & ~(closesPair.Members(nibbles) & lanes)) |
                 (escBits >> (Vector::kLanes - 1));
        const Vector afterEscape = ShiftUp(escapes, Vector::Zero());
        return WriteKept(Select(afterEscape, originals.Lookup(v), v), ~escBits & lanes, lanes, out);
    }

    // Writes the original of a text that lies in v, lane 0 its frame byte,
    // whose body takes the lanes `body`; returns the original's end.
    QZT38_INLINE char* WriteFramed(Vector v, Mask body, char* out) const {
        return Write(v, ShiftUp(Framed(v), NoEscape()), body, out);
    }

    // The writing pass over n valid body bytes, storing nothing at or past
    // outEnd. Each vector is loaded whole before anything is stored, and out
    // trails it, so the original may be written over the body.
    QZT38_INLINE char* WriteAll(const char* body, std::size_t n, const char* readable, char* out,
                                char* outEnd) const;
};

// Each vector with the one before it.
struct Decoder::OriginalWriter {
    using Vector = avx2::Vector;
    static constexpr std::size_t kMostStored = Decoder::kMostStored;

    const Decoder& decoder;
    Vector previous;  // whose last lane is the byte before the next vector

    QZT38_INLINE char* Write(Vector v, Vector::Mask lanes, char* out) {
        const Vector before = ShiftUp(v, previous);
        previous = v;
        return decoder.Write(v, before, lanes, out);
    }
};

QZT38_INLINE char* Decoder::WriteAll(const char* body, std::size_t n, const char* readable, char* out,
                                     char* outEnd) const {
    OriginalWriter writer{*this, NoEscape()};
    return simd::WriteVectors(writer, body, n, readable, out, outEnd);
}

}  // namespace qzt38::internal::avx2

QZT38_AVX2_END
