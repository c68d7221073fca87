// The two passes of each conversion over raw bytes: a validity pass that also
// sizes the result, and a writing pass that may assume the input passed it.
// Each exists as a portable scalar version and, on x86-64 processors with
// AVX2, as a vector version chosen at run time; both give the same bytes.
#pragma once

#include <cstddef>

#include "qzt38/internal/scheme_tables.h"

namespace qzt38::detail {

struct ScanResult {
    bool valid;
    std::size_t escapes;  // escape pairs the body holds or will hold
};

// What a run over the short texts of a block got through.
struct ShortTextRun {
    const char* in;       // where the run stopped: the start of a text it left
    char* out;            // the end of what it wrote
    std::size_t texts;    // texts converted
    std::size_t refused;  // of them, refused ones, whose indices it wrote
};

// Room a short-text run needs at out to go on with one more text.
inline constexpr std::size_t kShortTextRoom = 160;
// The bytes from a text's start that a short-text run reads; the text's line
// end must lie among them.
inline constexpr std::size_t kShortTextWindow = 32;

struct Kernels {
    // Encoding: whether every input byte can be written, and how many of
    // them become escape pairs.
    ScanResult (*scanInput)(const EncodeTable& table, const char* in, std::size_t n);
    // Writes the body for n valid input bytes at out. out may be written up
    // to outEnd, which lies at least one byte past the body's end.
    void (*writeBody)(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd);
    // Decoding: whether the body is well formed, and how many escape pairs
    // it holds.
    ScanResult (*scanBody)(const DecodeTable& table, const char* body, std::size_t n);
    // Writes the original of a well-formed body at out. out may lie before
    // body, even inside the same buffer: no byte of the body is overwritten
    // before it has been read. In a buffer of its own, out needs room for
    // kOriginalSlack bytes past the original, which the pass may overwrite.
    void (*writeOriginal)(const DecodeTable& table, const char* body, std::size_t n, char* out);
    // Batch encoding of short texts, or nullptr: converts the texts from in
    // one after another, each result followed by an LF at out, while the
    // next text's line end lies among the kShortTextWindow bytes from its
    // start, those bytes lie before inEnd, outEnd - out is at least
    // kShortTextRoom and refusedRoom is not used up. The index (counted from
    // firstIndex) of each refused text goes to refused.
    ShortTextRun (*encodeShortTexts)(const EncodeTable& table, char schemeID, const char* in,
                                     const char* inEnd, char* out, char* outEnd, std::size_t firstIndex,
                                     std::size_t* refused, std::size_t refusedRoom);
    // The same for decoding.
    ShortTextRun (*decodeShortTexts)(const DecodeTable& table, const char* in, const char* inEnd, char* out,
                                     char* outEnd, std::size_t firstIndex, std::size_t* refused,
                                     std::size_t refusedRoom);
};

const Kernels& ScalarKernels();
// The AVX2 kernels, or nullptr where the build or the processor has none.
const Kernels* VectorKernels();
// The fastest kernels this processor runs.
const Kernels& ActiveKernels();

// How far past the original's end writeOriginal may write: a vector pass
// stores 8 bytes at a time, of which it keeps as few as none.
inline constexpr std::size_t kOriginalSlack = 8;

// Below this many bytes, deriving the vector tables costs more than they save.
inline constexpr std::size_t kVectorThreshold = 64;

// The table layout that a text of `bytes` bytes needs.
inline TableUse TableUseFor(std::size_t bytes) {
    return bytes >= kVectorThreshold ? TableUse::kAnyPass : TableUse::kByteAtATime;
}

// The kernels for `bytes` bytes with `table`: the vector ones only where
// they pay and the table is laid out for them.
template <typename Table>
const Kernels& KernelsFor(const Table& table, std::size_t bytes) {
    return bytes >= kVectorThreshold && table.anyPass ? ActiveKernels() : ScalarKernels();
}

}  // namespace qzt38::detail
