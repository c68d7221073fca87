// The walk over the short texts of a block a stretch of 64 bytes at a time,
// for every instruction set: the stretch's vectors are loaded and classified
// once, and its texts are found from a bit mask of its line ends (one bit a
// byte) rather than by a search of their own. A text is refused from the
// masks of its byte classes, and its result written from what the pass made
// of the stretch.
//
// A pass gives: Vector; kStretchFrom, the fewest texts of a stretch that
// its walk takes; StretchClasses, what it keeps of a stretch, with
// Classify(v, classes), which makes it of the stretch's vectors, and
// RefusesAt(classes, start, length), whether the text of `length` bytes
// from byte `start` is refused; WriteStretchText(classes, start, length,
// out), which writes the result of such a text of at most a vector's bytes
// and its line end; WriteRefusal and WriteResult as for the windowed texts.
//
// Templates only, compiled where they are used: an instruction set's files
// include this inside their target region, after simd/common.h.
#pragma once

#include <bit>
#include <cstdint>

namespace qzt38::internal::simd {

// The bytes of a stretch, one bit each, byte 0 the lowest bit.
using StretchMask = std::uint64_t;
inline constexpr std::size_t kStretch = 64;

// The bits below bit n < 64.
[[nodiscard]] constexpr StretchMask BitsBelow(std::size_t n) {
    return (StretchMask{1} << n) - 1;
}

// Where the walk of a stretch left a run.
enum class StretchOutcome {
    kTaken,    // every text whose line end lies in the stretch, or those before a stop for room
    kNone,     // fewer than kStretchFrom line ends in the stretch: nothing taken
    kStopped,  // before a refused text that finds no room to be recorded
};

// Where a run stands: the cursors that the windowed walks keep in registers.
struct WalkState {
    const char* in;
    char* out;
    std::size_t texts;
    std::size_t refused;
};

// Takes the texts of the stretch at walk.in whose line ends lie in it, while
// there is room for the result of any of them; loads nothing past run.inEnd,
// which lies at least kStretch bytes past walk.in.
template <typename Pass>
QZT38_INLINE StretchOutcome StretchTexts(const Pass& pass, const RunCursor& run, WalkState& walk,
                                         typename Pass::StretchClasses& classes) {
    using Vector = typename Pass::Vector;
    constexpr std::size_t kLanes = Vector::kLanes;
    constexpr std::size_t kVectors = kStretch / kLanes;
    static_assert(kVectors * kLanes == kStretch && kStretch <= kUncheckedText);
    const char* const base = walk.in;
    const Vector lineFeed = Vector::Splat('\n');
    StretchMask lineFeeds = 0;
    Vector stretch[kVectors];
    for (std::size_t k = 0; k < kVectors; ++k) {
        stretch[k] = Vector::Load(base + k * kLanes);
        lineFeeds |= static_cast<StretchMask>(stretch[k].LanesEqualTo(lineFeed)) << (k * kLanes);
    }
    const auto count = static_cast<std::size_t>(std::popcount(lineFeeds));
    if (count < Pass::kStretchFrom) return StretchOutcome::kNone;
    pass.Classify(stretch, classes);
    char* out = walk.out;
    std::size_t texts = walk.texts;
    std::size_t refusedCount = walk.refused;
    std::size_t start = 0;
    StretchOutcome outcome = StretchOutcome::kTaken;
    do {
        if (run.outEnd - out < static_cast<std::ptrdiff_t>(kRunSlack)) break;
        const auto lineEnd = static_cast<std::size_t>(std::countr_zero(lineFeeds));
        const std::size_t length =
            lineEnd > start && base[lineEnd - 1] == '\r' ? lineEnd - start - 1 : lineEnd - start;
        const char* const text = base + start;
        if (Pass::RefusesAt(classes, start, length)) {
            if (refusedCount == run.refusedRoom) {
                outcome = StretchOutcome::kStopped;
                break;
            }
            run.refused[refusedCount++] = run.firstIndex + texts;
            out = pass.WriteRefusal(text, length, out);
        } else if (length <= kLanes) {
            out = pass.WriteStretchText(classes, start, length, out);
        } else {
            // Loaded from its start; past the stretch, the next stretch
            // starts with this text and loads it within itself.
            const std::size_t count = VectorsFor(length, kLanes);
            if (run.inEnd - text < static_cast<std::ptrdiff_t>(count * kLanes)) break;
            Vector v[kVectors] = {};
            for (std::size_t k = 0; k < count; ++k) v[k] = Vector::Load(text + k * kLanes);
            out = pass.WriteResult(v, count, length, out);
        }
        start = lineEnd + 1;
        ++texts;
        lineFeeds &= lineFeeds - 1;
    } while (lineFeeds != 0);
    walk.in = base + start;
    walk.out = out;
    walk.texts = texts;
    walk.refused = refusedCount;
    return outcome;
}

// Stretches one after another while each holds enough texts, there is room
// and a stretch can be loaded. Kept out of the loops of the other windowed
// texts, whose registers it would otherwise take.
template <typename Pass>
[[gnu::noinline]] StretchOutcome StretchRun(const Pass& pass, const RunCursor& run, WalkState& walk) {
    typename Pass::StretchClasses classes{};
    StretchOutcome outcome = StretchOutcome::kTaken;
    while (outcome == StretchOutcome::kTaken &&
           run.inEnd - walk.in >= static_cast<std::ptrdiff_t>(kStretch) &&
           run.outEnd - walk.out >= static_cast<std::ptrdiff_t>(kRunSlack))
        outcome = StretchTexts(pass, run, walk, classes);
    return outcome;
}

}  // namespace qzt38::internal::simd
