// The passes of each conversion over raw bytes: a validity pass that also
// sizes the result, and a writing pass that may assume the input passed it,
// for one text, and batch passes that take the texts of a block one after
// another. Each exists as a portable scalar version and, on x86-64
// processors with AVX2, as a vector version chosen at run time (in
// WebAssembly, the engine's SIMD build); both give the same bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "qzt38/internal/scheme_tables.h"

namespace qzt38::internal {

struct ScanResult {
    bool valid;
    std::size_t escapes;  // escape pairs the body holds or will hold
};

// What a batch run over the texts of a block got through.
struct TextRun {
    const char* in;       // where the run stopped: the start of a text it left
    char* out;            // the end of what it wrote
    std::size_t texts;    // texts converted
    std::size_t refused;  // of them, refused ones, whose indices it wrote
    std::size_t need;     // when it stopped for want of room: the room the next text needs
};

// The widest vector register that the vector kernels use, in bytes.
inline constexpr std::size_t kWidestVector = 32;

// Room past a single result that lets the vector passes store whole vectors
// instead of taking the last bytes through a buffer: what one vector of
// input may become, every byte an escape pair.
inline constexpr std::size_t kWriteSlack = 2 * kWidestVector;

// A batch pass may write the result of a text shorter than this, line end
// excluded, without checking the room for it first.
inline constexpr std::size_t kUncheckedText = 4 * kWidestVector;

// Room a batch run needs at out beyond each text's result: its stores may
// run past the result by up to this much. It holds the encoding of an
// unchecked text, every byte an escape pair, and the stores of a vector past
// its end.
inline constexpr std::size_t kRunSlack = 2 * kUncheckedText + kWriteSlack;

struct Kernels {
    // Encoding: whether every input byte can be written, and how many of
    // them become escape pairs.
    ScanResult (*scanInput)(const EncodeTable& table, const char* in, std::size_t n);
    // Writes the body for n valid input bytes at out, and nothing at or past
    // outEnd, which lies at or past the body's end.
    void (*writeBody)(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd);
    // Both in one pass: writes the body of the n input bytes at out, and
    // nothing at or past outEnd, which lies at least 2n past out; reports
    // what scanInput would. For an invalid input, what it wrote means nothing.
    ScanResult (*encodeBody)(const EncodeTable& table, const char* in, std::size_t n, char* out,
                             char* outEnd);
    // Decoding: whether the body is well formed, and how many escape pairs
    // it holds.
    ScanResult (*scanBody)(const DecodeTable& table, const char* body, std::size_t n);
    // Writes the original of a well-formed body at out, and nothing at or
    // past outEnd, which lies at or past the original's end. out may lie
    // before body, even inside the same buffer (outEnd then being that
    // buffer's end): no byte of the body is overwritten before it has been
    // read.
    void (*writeOriginal)(const DecodeTable& table, const char* body, std::size_t n, char* out, char* outEnd);
    // Both in one pass: writes the original of the n body bytes at out, and
    // nothing at or past outEnd, which lies at least n past out (out may lie
    // before body as for writeOriginal); reports what scanBody would. For a
    // body that is not well formed, what it wrote means nothing.
    ScanResult (*decodeBody)(const DecodeTable& table, const char* body, std::size_t n, char* out,
                             char* outEnd);

    // Batch passes, or nullptr. Each converts the texts from in one after
    // another, each result followed by an LF at out, until inEnd, until a
    // text's result and kRunSlack would not fit before outEnd (need then
    // tells the room that text wants), or until a refused text finds
    // refusedRoom used up. The index (counted from firstIndex) of each
    // refused text goes to refused. Texts end at LF; a CR right before the
    // LF belongs to the line end.
    TextRun (*encodeTexts)(const EncodeTable& table, char schemeID, const char* in, const char* inEnd,
                           char* out, char* outEnd, std::size_t firstIndex, std::size_t* refused,
                           std::size_t refusedRoom);
    TextRun (*decodeTexts)(const DecodeTable& table, const char* in, const char* inEnd, char* out,
                           char* outEnd, std::size_t firstIndex, std::size_t* refused,
                           std::size_t refusedRoom);
    // The round-trip check: each text's encoding goes to out as in
    // encodeTexts, and a text is refused when the encoder refuses it or
    // decoding its encoding does not give it back.
    TextRun (*checkTexts)(const EncodeTable& encoding, const DecodeTable& decoding, char schemeID,
                          const char* in, const char* inEnd, char* out, char* outEnd, std::size_t firstIndex,
                          std::size_t* refused, std::size_t refusedRoom);

    // The vector layout made straight from the constants, consistency guard
    // included, or false (nothing laid out or reported) where the scheme
    // does not suit it: the caller then derives the byte tables. nullptr in
    // a set that takes every layout from the byte tables.
    bool (*layOutEncoding)(const SchemeConstants& constants, EncodeTable& table);
    bool (*layOutDecoding)(const SchemeConstants& constants, DecodeTable& table);
    // The vector layout made from the byte tables, or false where it cannot
    // hold the scheme.
    bool (*encodingFromBytes)(EncodeTable& table);
    bool (*decodingFromBytes)(DecodeTable& table);
};

[[nodiscard]] const Kernels& ScalarKernels();
// The vector kernels (AVX2, or WebAssembly SIMD in the engine built for it),
// or nullptr where the build or the processor has none.
[[nodiscard]] const Kernels* VectorKernels();
// The fastest kernels this processor runs, or the scalar ones when the
// environment variable QZT38_FORCE_SCALAR is 1 (read once).
[[nodiscard]] const Kernels& ActiveKernels();

// Where the conversions change paths, settable so that tests reach every
// path; the defaults are what the conversions use.
struct PathSettings {
    // Texts shorter than this take the byte-at-a-time passes in the single
    // text calls. WebAssembly SIMD has no set-up of its own: its vector
    // layout, taken from the full byte tables, costs a call about 450 ns in
    // node 20, which the vector passes (0.5 against 2.2 ns a byte to encode)
    // make up for from about 290 bytes to encode and 380 to decode.
#if defined(__wasm_simd128__)
    std::atomic<std::size_t> vectorFrom{320};
#else
    std::atomic<std::size_t> vectorFrom{0};
#endif
    // Texts from this long are converted in one pass, in the single text
    // calls, into room for the longest result: each byte is then read once
    // where it no longer stays in the cache between two passes. WebAssembly
    // has no one-pass kernels, and there that room would take linear memory.
#if defined(__EMSCRIPTEN__)
    std::atomic<std::size_t> onePassFrom{SIZE_MAX};
#else
    std::atomic<std::size_t> onePassFrom{std::size_t{1} << 20};
#endif
    // In the batch passes, a text whose line end lies in its first vector
    // is taken in that one vector; off sends every text the long way.
    std::atomic<bool> oneVectorTexts{true};
    // Inputs shorter than this (those of at most 64 bytes count) are encoded
    // by the short-text passes in the single text calls where the processor
    // has them, which ask the constants only what the input's bytes need
    // instead of setting up the whole scheme. 0 turns them off. Past one
    // vector of input holding escapable bytes, the set-up of the whole
    // scheme wins. Decoding has no such passes: its pairs cost them more than
    // the set-up.
    std::atomic<std::size_t> shortTextsBelow{17};
    // The most output room the batch walk gives a run at a time.
    std::atomic<std::size_t> runRoom{std::size_t{1} << 20};
};
[[nodiscard]] PathSettings& Paths();

// The table layout that a text of `bytes` bytes needs.
[[nodiscard]] inline TableUse TableUseFor(std::size_t bytes) {
    return bytes >= Paths().vectorFrom.load(std::memory_order_relaxed) ? TableUse::kVector
                                                                       : TableUse::kByteAtATime;
}

// The kernels for `table`: the active ones where the table is laid out for
// them.
template <typename Table>
[[nodiscard]] const Kernels& KernelsFor(const Table& table) {
    return table.vector ? ActiveKernels() : ScalarKernels();
}

}  // namespace qzt38::internal
