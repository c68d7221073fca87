// What the vector kernels of every instruction set share and that uses no
// vector instruction: the state of a batch run, the refusal lines, small
// helpers. It is compiled outside any target region, so that the copies of
// its inline functions that the linker keeps run on every processor; each
// instruction set's files include it before they open their region.
#pragma once

#include <cstddef>
#include <string_view>

#include "qzt38/internal/kernels.h"
#include "qzt38/less_ambig.h"

// The per-text steps of the batch passes are inlined into their loops, so
// that the tables stay in registers.
#define QZT38_INLINE [[gnu::always_inline]] inline

namespace qzt38::internal::simd {

// How many of the `made` bytes a buffered store may copy to out: all of
// them, unless input that changed since its scan (a file rewritten while it
// is read) made more than the room before outEnd.
[[nodiscard]] inline std::size_t RoomFor(std::ptrdiff_t made, const char* out, const char* outEnd) {
    return static_cast<std::size_t>(made < outEnd - out ? made : outEnd - out);
}

// The vectors of `lanes` bytes that `bytes` bytes take.
[[nodiscard]] constexpr std::size_t VectorsFor(std::size_t bytes, std::size_t lanes) {
    return (bytes + lanes - 1) / lanes;
}

// Where a batch run stands, and what bounds it.
struct RunCursor {
    TextRun state;
    const char* inEnd;
    char* outEnd;
    std::size_t firstIndex;
    std::size_t* refused;
    std::size_t refusedRoom;

    [[nodiscard]] std::size_t Room() const { return static_cast<std::size_t>(outEnd - state.out); }
    // Whether `size` bytes of result (and the slack) fit; records the need
    // otherwise.
    [[nodiscard]] bool Fits(std::size_t size) {
        if (Room() >= size + kRunSlack) return true;
        state.need = size + kRunSlack;
        return false;
    }
    [[nodiscard]] bool CanRefuse() const { return state.refused < refusedRoom; }
    void Refuse() { refused[state.refused++] = firstIndex + state.texts; }
    // The text before `next` is done.
    void Done(const char* next) {
        state.in = next;
        ++state.texts;
    }
};

// What became of a text that a batch pass took.
enum class TextOutcome {
    kStopped,    // not taken: the run must stop first, for want of room
    kConverted,  // its result and line end written
    kRefused,    // refused; nothing written
};

// A refusal text padded with zeros to whole vectors, for copies of whole
// vectors: `text`, then `end` (when not 0), then zeros.
template <std::size_t kBytes>
struct PaddedText {
    char bytes[kBytes] = {};
    constexpr PaddedText(std::string_view text, char end) {
        for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = text[i];
        if (end != '\0') bytes[text.size()] = end;
    }
};

// The invalid-input text and its line end, in vectors of `kLanes` bytes.
template <std::size_t kLanes>
inline constexpr PaddedText<VectorsFor(kInvalidInputText.size() + 1, kLanes) * kLanes> kInvalidLine{
    kInvalidInputText, '\n'};

// The unacceptable-input text without its scheme ID: the text's first
// character and the LF go after it.
template <std::size_t kLanes>
inline constexpr PaddedText<VectorsFor(kUnacceptableInputPrefix.size(), kLanes) * kLanes> kUnacceptableLine{
    kUnacceptableInputPrefix, '\0'};

}  // namespace qzt38::internal::simd
