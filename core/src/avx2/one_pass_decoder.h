// The AVX2 decoder of a long text in one pass: each vector of the body is
// checked and its original written while it is in registers, so the body is
// read once.
#pragma once

#include "decoder.h"

QZT38_AVX2_BEGIN

namespace qzt38::internal::avx2 {

// The one-pass step, for simd::WriteVectors: writes the original of the
// lanes of each vector as Decoder::OriginalWriter does, and gathers the
// faults that Decoder::Scan finds, whatever it then wrote for them.
struct OnePassDecoder {
    using Vector = avx2::Vector;
    using Mask = Vector::Mask;
    static constexpr std::size_t kMostStored = Decoder::kMostStored;

    Decoder decoder;
    Vector previous;  // whose last lane is the byte before the next vector
    Mask faults = 0;
    Mask carry = 0;  // whether the last byte so far is sEscChar

    explicit OnePassDecoder(const DecodeTable& table) : decoder(table), previous(decoder.NoEscape()) {}

    // A body may not end in sEscChar.
    [[nodiscard]] bool Valid() const { return faults == 0 && carry == 0; }
    [[nodiscard]] bool Faulty() const { return faults != 0; }

    QZT38_INLINE char* Write(Vector v, Mask lanes, char* out) {
        Mask escBits = 0;
        faults |= decoder.Faults(v, lanes, carry, escBits);
        const Vector before = ShiftUp(v, previous);
        previous = v;
        return decoder.Write(v, before, lanes, out);
    }
};

}  // namespace qzt38::internal::avx2

QZT38_AVX2_END
