// Short texts converted without a table: each call asks the constants only
// what its own bytes need (which of them are characters of the scheme,
// which are escapable, and for those the pair's safe character), so that a
// key with few escapable characters costs a handful of string compares
// instead of the set-up of the whole scheme.
#pragma once

#include <cstddef>

#include "qzt38/internal/scheme.h"

namespace qzt38::internal {

// The longest text the short-text passes take: the results are built on
// the stack and the bytes' classes held in one word.
inline constexpr std::size_t kShortTextMost = 64;

enum class ShortOutcome {
    kConverted,
    // Converted, the result being the text's bytes themselves (no pairs):
    // nothing was written, and the caller copies them.
    kUnchanged,
    kRefused,
    // A scheme these passes do not take (the broken one among them): the
    // conversion takes the long way, whose set-up reports it.
    kTakeLongWay,
};

struct ShortTextKernels {
    // Writes the body of the encoding of the n (at most kShortTextMost)
    // input bytes at body, which has room for 2n, and its size to *size.
    ShortOutcome (*encodeBody)(const SchemeConstants& constants, const char* in, std::size_t n, char* body,
                               std::size_t* size);
};

// The short-text passes for a text of `bytes` bytes, or nullptr where it takes the long way: where the
// processor lacks SSE 4.2, where the scalar kernels are forced, or where the text is longer than the path
// settings let through.
[[nodiscard]] const ShortTextKernels* ShortTextKernelsFor(std::size_t bytes);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QZT38_SSE42_SHORT_TEXTS 1
// For processors with SSE 4.2, POPCNT and BMI2.
[[nodiscard]] const ShortTextKernels& Sse42ShortTexts();
#else
#define QZT38_SSE42_SHORT_TEXTS 0
#endif

}  // namespace qzt38::internal
