// The walk over the vectors of one text that both directions' writers
// share, for every instruction set. A step writes the result of the lanes
// of one vector: step.Write(v, lanes, out) stores at most Step::kMostStored
// bytes at out and returns the end of the result; Step::Vector is its
// instruction set's vector.
//
// Templates only, compiled where they are used: an instruction set's files
// include this inside their target region, after simd/common.h.
#pragma once

namespace qzt38::internal::simd {

// The writing pass over the n bytes at in, storing nothing at or past
// outEnd: whole vectors while the stores of one stay before outEnd, then
// the vectors whose stores would reach it through a buffer. The bytes before
// `readable` may be loaded in whole vectors.
template <typename Step>
QZT38_INLINE char* WriteVectors(Step& step, const char* in, std::size_t n, const char* readable, char* out,
                                char* outEnd) {
    using Vector = typename Step::Vector;
    constexpr std::size_t kLanes = Vector::kLanes;
    constexpr auto kMostStored = static_cast<std::ptrdiff_t>(Step::kMostStored);
    std::size_t i = 0;
    for (; i + kLanes <= n && outEnd - out >= kMostStored; i += kLanes)
        out = step.Write(Vector::Load(in + i), Vector::kAllLanes, out);
    for (; i < n; i += kLanes) {
        const typename Vector::Mask lanes = Vector::LanesBelow(n - i);
        const Vector v = Vector::LoadBlock(in + i, in + n, readable);
        if (outEnd - out >= kMostStored) {
            out = step.Write(v, lanes, out);
        } else {
            char buffer[Step::kMostStored];
            const std::size_t size = RoomFor(step.Write(v, lanes, buffer) - buffer, out, outEnd);
            std::memcpy(out, buffer, size);
            out += size;
        }
    }
    return out;
}

// The same for a text whose vectors are in registers already, v[0] to
// v[count - 1] loaded at its start: v[from] onwards, with the lanes
// lanesOf(k) of v[k], until a vector with none. The caller has checked the
// room for every store.
template <typename Step, typename Vector, typename LanesOf>
QZT38_INLINE char* WriteHeld(Step& step, const Vector* v, std::size_t from, std::size_t count,
                             LanesOf lanesOf, char* out) {
    for (std::size_t k = from; k < count && lanesOf(k) != 0; ++k) out = step.Write(v[k], lanesOf(k), out);
    return out;
}

}  // namespace qzt38::internal::simd
