// The AVX2 encoder: the validity scan and the writing of a body, a vector
// of input at a time. An input vector's escape pairs are spread out by
// shuffles of 8 bytes at a time.
#pragma once

#include "../simd/shuffle_patterns.h"
#include "byte_classes.h"

QZT38_AVX2_BEGIN

#include "../simd/vector_walk.h"

namespace qzt38::internal::avx2 {

// The spreading of 8 input bytes into their output, by the bits of the
// escape pairs among them.
alignas(64) inline constexpr auto kSpread = simd::MakeSpreadPatterns(kZeroLane);

// Writes the output of 8 input bytes, given as (first, second) pairs.
QZT38_INLINE char* Spread(HalfVector pairs, std::uint32_t escapes, char* out) {
    pairs.Shuffle(HalfVector::Load(kSpread[escapes].data())).Store(out);
    return out + 8 + Vector::CountLanes(escapes);
}

// What the encoding passes keep in registers.
struct Encoder {
    using Vector = avx2::Vector;
    using Mask = Vector::Mask;
    // The most that Write stores: every byte of a vector an escape pair.
    static constexpr std::size_t kMostStored = 2 * Vector::kLanes;

    ByteSet writable;
    ByteSet escaped;
    ByteMap seconds;
    Vector escape;

    Encoder() = default;
    explicit Encoder(const EncodeTable& table)
        : writable(ByteSet::Load(table.writable)),
          escaped(ByteSet::Load(table.escaped)),
          seconds(ByteMap::Load(table.seconds)),
          escape(Vector::Splat(table.escChar)) {}

    // The validity pass over the n bytes at in, which needs only the sets.
    QZT38_INLINE static ScanResult ScanWith(const EncodeTable& table, const char* in, std::size_t n) {
        Encoder encoder;
        encoder.writable = ByteSet::Load(table.writable);
        encoder.escaped = ByteSet::Load(table.escaped);
        return encoder.Scan(in, n, in + n);
    }

    // The lanes of v that cannot be written.
    [[nodiscard]] QZT38_INLINE Mask Unwritable(Vector v) const { return ~writable.Members(Split(v)); }

    // The validity pass over n bytes at in, loading whole vectors up to
    // `readable`.
    QZT38_INLINE ScanResult Scan(const char* in, std::size_t n, const char* readable) const {
        Mask invalid = 0;
        std::size_t escapes = 0;
        std::size_t i = 0;
        for (; i + Vector::kLanes <= n; i += Vector::kLanes) {
            const Nibbles nibbles = Split(Vector::Load(in + i));
            invalid |= ~writable.Members(nibbles);
            escapes += static_cast<std::size_t>(Vector::CountLanes(escaped.Members(nibbles)));
        }
        if (i < n) {
            const Mask lanes = Vector::LanesBelow(n - i);
            const Nibbles nibbles = Split(Vector::LoadBlock(in + i, in + n, readable));
            invalid |= ~writable.Members(nibbles) & lanes;
            escapes += static_cast<std::size_t>(Vector::CountLanes(escaped.Members(nibbles) & lanes));
        }
        return {invalid == 0, escapes};
    }

    // Writes the body of the valid bytes of v in `lanes` (the lowest ones)
    // at out; returns the body's end.
    QZT38_INLINE char* Write(Vector v, Mask lanes, char* out) const {
        return WritePairs(v, seconds.Lookup(v), escape, lanes, out);
    }

    // The same given each lane's safe character, 0 for a plain byte: the
    // bytes whose `second` is not 0 become pairs opened by `escape`.
    QZT38_INLINE static char* WritePairs(Vector v, Vector second, Vector escape, Mask lanes, char* out) {
        const Vector isPlain = second.Equals(Vector::Zero());
        const Mask escapes = ~isPlain.TopBits() & lanes;
        if (escapes == 0) {
            v.Store(out);
            return out + Vector::CountLanes(lanes);
        }
        return SpreadPairs(Select(isPlain, v, escape), second, lanes, escapes, out);
    }

    // What Write makes of each lane of v before it spreads them: `first`,
    // the byte or sEscChar, and `second`, 0 where the byte stands for
    // itself; `escapes`, the lanes that become escape pairs. A batch pass
    // maps a stretch of texts once and writes each text from its lanes.
    struct Pairs {
        Vector first;
        Vector second;
        Mask escapes;
    };
    [[nodiscard]] QZT38_INLINE Pairs MapPairs(Vector v) const {
        const Vector second = seconds.Lookup(v);
        const Vector isPlain = second.Equals(Vector::Zero());
        return {Select(isPlain, v, escape), second, ~isPlain.TopBits()};
    }

    // Write of mapped lanes: the body of `lanes` (the lowest ones), of which
    // `escapes` become escape pairs.
    QZT38_INLINE static char* SpreadPairs(Vector first, Vector second, Mask lanes, Mask escapes, char* out) {
        char* const end = out + Vector::CountLanes(lanes) + Vector::CountLanes(escapes);
        if (escapes == 0) {
            first.Store(out);
            return end;
        }
        const Vector low = InterleaveLow(first, second);    // bytes 0-7 | 16-23
        const Vector high = InterleaveHigh(first, second);  // bytes 8-15 | 24-31
        // Pairs all the way (text made only of escapable characters): the
        // interleaved halves in order, with no spreading.
        if (escapes == Vector::kAllLanes) {
            Vector{_mm256_permute2x128_si256(low.bits, high.bits, 0x20)}.Store(out);
            Vector{_mm256_permute2x128_si256(low.bits, high.bits, 0x31)}.Store(out + Vector::kLanes);
            return end;
        }
        out = Spread(low.Low(), escapes & 0xFF, out);
        out = Spread(high.Low(), (escapes >> 8) & 0xFF, out);
        // A short text ends in the first half.
        if ((lanes >> 16) == 0) return end;
        out = Spread(low.High(), (escapes >> 16) & 0xFF, out);
        Spread(high.High(), escapes >> 24, out);
        return end;
    }

    // The writing pass over n valid bytes at in, storing nothing at or past
    // outEnd.
    QZT38_INLINE char* WriteAll(const char* in, std::size_t n, const char* readable, char* out,
                                char* outEnd) const {
        return simd::WriteVectors(*this, in, n, readable, out, outEnd);
    }
};

}  // namespace qzt38::internal::avx2

QZT38_AVX2_END
