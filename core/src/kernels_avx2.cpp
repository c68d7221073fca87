// AVX2 kernels. Byte classes are tested with the low and high nibble of each
// byte as indexes into 16-byte shuffle tables, and byte-to-byte maps are
// looked up one high-nibble row at a time; all tables are derived here from
// the per-call scalar tables. Only this file uses AVX2, and only through
// functions carrying the target attribute, so the rest of the build runs on
// any x86-64.
#include "qzt38/internal/kernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <algorithm>
#include <array>

#include "qzt38/less_ambig.h"
#include "scalar_passes.h"

#define QZT38_AVX2 __attribute__((target("avx2,popcnt")))

// Bytes in one vector register.
constexpr std::size_t kBlock = 32;
// A shuffle index with its top bit set yields the byte 0.
constexpr std::uint8_t kZeroLane = 0x80;
// High-nibble rows a RowMap holds: the lanes a shuffle can index.
constexpr int kMapRows = 8;

namespace qzt38::detail {
namespace {

// A set of byte values laid out for testing 32 bytes at once: the byte's low
// nibble picks a 16-byte row entry by shuffle, and its high nibble a bit of
// it. Bit r of rowsK's entry l is set when the byte with high nibble 8k + r
// and low nibble l is in the set.
struct ByteSet {
    __m256i rows0;  // high nibbles 0..7
    __m256i rows1;  // high nibbles 8..15
};

// A map from byte values to bytes over the high-nibble rows first to
// first + count - 1 (at most 8 rows). delta[k] holds row first + k XORed with
// the row before it, so that XORing the lookups of rows first to h gives
// row h; what the map yields for bytes outside its rows is unspecified.
struct RowMap {
    int first = 0;
    int count = 0;
    __m256i delta[kMapRows];
};

QZT38_AVX2 inline __m256i Splat(char c) {
    return _mm256_set1_epi8(c);
}

QZT38_AVX2 inline __m256i Broadcast(const std::uint8_t* sixteen) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
}

QZT38_AVX2 inline __m256i Broadcast(const char* sixteen) {
    return Broadcast(reinterpret_cast<const std::uint8_t*>(sixteen));
}

// Asks BytesWhere for the bytes whose flag is not 0.
constexpr std::uint8_t kAnyNonZero = 0;

// The set of bytes b with flags[b] == value, or with flags[b] != 0 when
// value is kAnyNonZero.
template <typename T>
QZT38_AVX2 ByteSet BytesWhere(const std::array<T, 256>& flags, std::uint8_t value) {
    static_assert(sizeof(T) == 1);
    __m256i rows[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int high = 0; high < 16; ++high) {
        const __m256i row = Broadcast(reinterpret_cast<const std::uint8_t*>(flags.data()) + 16 * high);
        const __m256i in = value == 0 ? _mm256_xor_si256(_mm256_cmpeq_epi8(row, _mm256_setzero_si256()),
                                                         _mm256_set1_epi8(-1))
                                      : _mm256_cmpeq_epi8(row, Splat(static_cast<char>(value)));
        const __m256i bit = Splat(static_cast<char>(1 << (high & 7)));
        rows[high / 8] = _mm256_or_si256(rows[high / 8], _mm256_and_si256(in, bit));
    }
    return {rows[0], rows[1]};
}

// The map b -> image[b] over the rows from the lowest to the highest that
// holds a byte b with covered[b] != 0; false when those rows span more than
// 8, which the map cannot hold.
QZT38_AVX2 bool MakeRowMap(RowMap& map, const std::uint8_t* covered, const std::array<char, 256>& image) {
    int lowest = 16;
    int highest = -1;
    for (int high = 0; high < 16; ++high) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(covered + 16 * high));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(row, _mm_setzero_si128())) == 0xFFFF) continue;
        lowest = std::min(lowest, high);
        highest = high;
    }
    map.first = lowest > highest ? 0 : lowest;
    map.count = lowest > highest ? 0 : highest - lowest + 1;
    if (map.count > kMapRows) return false;
    __m256i before = _mm256_setzero_si256();
    for (int k = 0; k < map.count; ++k) {
        const __m256i row = Broadcast(image.data() + 16 * (map.first + k));
        map.delta[k] = _mm256_xor_si256(row, before);
        before = row;
    }
    return true;
}

struct Nibbles {
    __m256i low;
    __m256i high;
};

QZT38_AVX2 inline Nibbles Split(__m256i v) {
    const __m256i mask = Splat(0x0F);
    return {_mm256_and_si256(v, mask), _mm256_and_si256(_mm256_srli_epi16(v, 4), mask)};
}

// 0xFF in each byte whose value is outside the set, 0 elsewhere.
QZT38_AVX2 inline __m256i Outside(const ByteSet& set, Nibbles n) {
    const __m256i kBits0 = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                            1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i kBits1 = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128,  //
                                            0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i a =
        _mm256_and_si256(_mm256_shuffle_epi8(set.rows0, n.low), _mm256_shuffle_epi8(kBits0, n.high));
    const __m256i b =
        _mm256_and_si256(_mm256_shuffle_epi8(set.rows1, n.low), _mm256_shuffle_epi8(kBits1, n.high));
    return _mm256_cmpeq_epi8(_mm256_or_si256(a, b), _mm256_setzero_si256());
}

QZT38_AVX2 inline std::uint32_t Bits(__m256i mask) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask));
}

// A shuffle yields 0 for an index with its top bit set. Lowering the byte by
// 16 a row at a time, each row's lookup thus counts for exactly the bytes of
// that row and the rows above it, of which the XOR keeps the byte's own row.
QZT38_AVX2 inline __m256i Lookup(const RowMap& map, __m256i v) {
    const __m256i sixteen = Splat(16);
    __m256i index = _mm256_sub_epi8(v, Splat(static_cast<char>(16 * map.first)));
    __m256i result = _mm256_setzero_si256();
    for (int k = 0; k < map.count; ++k) {
        result = _mm256_xor_si256(result, _mm256_shuffle_epi8(map.delta[k], index));
        index = _mm256_sub_epi8(index, sixteen);
    }
    return result;
}

// Shuffle patterns that keep, of 8 (first, second) pairs, every first byte
// and the second bytes whose bit is set: the spreading of 8 input bytes into
// their output when the set bits mark escape pairs.
constexpr std::array<std::array<std::uint8_t, 16>, 256> MakeSpreadPatterns() {
    std::array<std::array<std::uint8_t, 16>, 256> patterns{};
    for (std::size_t mask = 0; mask < 256; ++mask) {
        std::size_t k = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            patterns[mask][k++] = static_cast<std::uint8_t>(2 * j);
            if (mask & (std::size_t{1} << j)) patterns[mask][k++] = static_cast<std::uint8_t>(2 * j + 1);
        }
        while (k < 16) patterns[mask][k++] = kZeroLane;
    }
    return patterns;
}

// Shuffle patterns that pack the bytes whose bit is set, of 8, to the front.
constexpr std::array<std::array<std::uint8_t, 8>, 256> MakePackPatterns() {
    std::array<std::array<std::uint8_t, 8>, 256> patterns{};
    for (std::size_t mask = 0; mask < 256; ++mask) {
        std::size_t k = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            if (mask & (std::size_t{1} << j)) patterns[mask][k++] = static_cast<std::uint8_t>(j);
        }
        while (k < 8) patterns[mask][k++] = kZeroLane;
    }
    return patterns;
}

constexpr auto kSpread = MakeSpreadPatterns();
constexpr auto kPack = MakePackPatterns();

QZT38_AVX2 ScanResult ScanInput(const EncodeTable& table, const char* in, std::size_t n) {
    const ByteSet writable = BytesWhere(table.width, kAnyNonZero);
    const ByteSet escaped = BytesWhere(table.width, kEscapePair);
    std::uint32_t invalid = 0;
    std::size_t escapes = 0;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const Nibbles v = Split(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)));
        invalid |= Bits(Outside(writable, v));
        escapes += static_cast<std::size_t>(__builtin_popcount(~Bits(Outside(escaped, v))));
    }
    const ScanResult tail = ScanInputBytes(table, in + i, n - i);
    return {invalid == 0 && tail.valid, escapes + tail.escapes};
}

// Writes the output of 8 input bytes, given as (first, second) pairs.
QZT38_AVX2 inline char* Spread(__m128i pairs, std::uint32_t escapes, char* out) {
    const __m128i pattern = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSpread[escapes].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pairs, pattern));
    return out + 8 + __builtin_popcount(escapes);
}

QZT38_AVX2 void WriteBody(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd) {
    // The map of second bytes covers every byte the input may hold, and a
    // plain byte's second byte is 0, so the map tells the escaped bytes too,
    // unless some escape pair's second byte is itself 0.
    RowMap seconds;
    if (table.zeroSecond || !MakeRowMap(seconds, table.width.data(), table.second)) {
        return WriteBodyBytes(table, in, n, out);
    }
    const __m256i escape = Splat(table.escChar);

    std::size_t i = 0;
    // A block of input bytes writes at most two blocks of output.
    for (; i + kBlock <= n && outEnd - out >= static_cast<std::ptrdiff_t>(2 * kBlock); i += kBlock) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i second = Lookup(seconds, v);
        const __m256i isPlain = _mm256_cmpeq_epi8(second, _mm256_setzero_si256());
        const std::uint32_t escapes = ~Bits(isPlain);
        if (escapes == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
            out += kBlock;
            continue;
        }
        const __m256i first = _mm256_blendv_epi8(escape, v, isPlain);
        const __m256i low = _mm256_unpacklo_epi8(first, second);   // bytes 0-7 | 16-23
        const __m256i high = _mm256_unpackhi_epi8(first, second);  // bytes 8-15 | 24-31
        out = Spread(_mm256_castsi256_si128(low), escapes & 0xFF, out);
        out = Spread(_mm256_castsi256_si128(high), (escapes >> 8) & 0xFF, out);
        out = Spread(_mm256_extracti128_si256(low, 1), (escapes >> 16) & 0xFF, out);
        out = Spread(_mm256_extracti128_si256(high, 1), escapes >> 24, out);
    }
    WriteBodyBytes(table, in + i, n - i, out);
}

// The next text of a short-text run, when the run can take it: its line end
// lies in the window from its start, the window inside the input, and the
// room for its result at out.
struct WindowedText {
    __m256i bytes;       // the window
    std::size_t length;  // the text's, without its line end
    const char* next;    // the start of the text after it
};

QZT38_AVX2 inline bool NextWindowedText(const ShortTextRun& run, const char* inEnd, const char* outEnd,
                                        WindowedText& text) {
    if (static_cast<std::size_t>(inEnd - run.in) < kShortTextWindow ||
        static_cast<std::size_t>(outEnd - run.out) < kShortTextRoom) {
        return false;
    }
    text.bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.in));
    const std::uint32_t lineFeeds = Bits(_mm256_cmpeq_epi8(text.bytes, Splat('\n')));
    if (lineFeeds == 0) return false;
    const std::size_t lineLength = static_cast<std::size_t>(__builtin_ctz(lineFeeds));
    text.length = lineLength > 0 && run.in[lineLength - 1] == '\r' ? lineLength - 1 : lineLength;
    text.next = run.in + lineLength + 1;
    return true;
}

// The invalid-input text and its line end, padded for whole-vector copies.
struct PaddedInvalidInput {
    char bytes[2 * kBlock] = {};
    constexpr PaddedInvalidInput() {
        for (std::size_t i = 0; i < kInvalidInputText.size(); ++i) bytes[i] = kInvalidInputText[i];
        bytes[kInvalidInputText.size()] = '\n';
    }
};
constexpr PaddedInvalidInput kInvalidLine;
static_assert(kInvalidInputText.size() + 1 <= 2 * kBlock);

// Each text is taken in one vector: its line end found by compare, its bytes
// judged by the byte set, its body spread as in WriteBody. Bytes past the
// text in the vector are written too, and then overwritten by the closing
// scheme ID, the LF and the next text.
QZT38_AVX2 ShortTextRun EncodeShortTexts(const EncodeTable& table, char schemeID, const char* in,
                                         const char* inEnd, char* out, char* outEnd, std::size_t firstIndex,
                                         std::size_t* refused, std::size_t refusedRoom) {
    ShortTextRun run{in, out, 0, 0};
    RowMap seconds;
    if (table.zeroSecond || !MakeRowMap(seconds, table.width.data(), table.second)) return run;
    const ByteSet writable = BytesWhere(table.width, kAnyNonZero);
    const __m256i escape = Splat(table.escChar);
    for (WindowedText text; NextWindowedText(run, inEnd, outEnd, text);) {
        const __m256i v = text.bytes;
        const std::size_t textLength = text.length;
        const std::uint32_t inText = (std::uint32_t{1} << textLength) - 1;  // textLength < kBlock
        if ((Bits(Outside(writable, Split(v))) & inText) != 0) {
            if (run.refused == refusedRoom) break;
            refused[run.refused++] = firstIndex + run.texts;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.out),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kInvalidLine.bytes)));
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(run.out + kBlock),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kInvalidLine.bytes + kBlock)));
            run.out += kInvalidInputText.size() + 1;
        } else {
            const __m256i second = Lookup(seconds, v);
            const __m256i isPlain = _mm256_cmpeq_epi8(second, _mm256_setzero_si256());
            const std::uint32_t escapes = ~Bits(isPlain) & inText;
            const __m256i first = _mm256_blendv_epi8(escape, v, isPlain);
            const __m256i low = _mm256_unpacklo_epi8(first, second);   // bytes 0-7 | 16-23
            const __m256i high = _mm256_unpackhi_epi8(first, second);  // bytes 8-15 | 24-31
            char* body = run.out + 1;
            run.out[0] = schemeID;
            body = Spread(_mm256_castsi256_si128(low), escapes & 0xFF, body);
            body = Spread(_mm256_castsi256_si128(high), (escapes >> 8) & 0xFF, body);
            body = Spread(_mm256_extracti128_si256(low, 1), (escapes >> 16) & 0xFF, body);
            Spread(_mm256_extracti128_si256(high, 1), escapes >> 24, body);
            char* const end =
                run.out + 1 + textLength + static_cast<std::size_t>(__builtin_popcount(escapes));
            end[0] = schemeID;
            end[1] = '\n';
            run.out = end + 2;
        }
        run.in = text.next;
        ++run.texts;
    }
    return run;
}

QZT38_AVX2 ScanResult ScanBody(const DecodeTable& table, const char* body, std::size_t n) {
    const ByteSet acceptable = BytesWhere(table.kind, kAnyNonZero);
    const ByteSet pairSeconds = BytesWhere(table.pairValid, kAnyNonZero);
    const __m256i escape = Splat(table.escChar);
    std::uint32_t faults = 0;
    std::uint32_t carry = 0;  // whether the byte before the block was sEscChar
    std::size_t escapes = 0;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(body + i));
        const Nibbles nibbles = Split(v);
        const std::uint32_t escBits = Bits(_mm256_cmpeq_epi8(v, escape));
        const std::uint32_t afterEscape = (escBits << 1) | carry;
        carry = escBits >> (kBlock - 1);
        faults |= Bits(Outside(acceptable, nibbles)) | (afterEscape & Bits(Outside(pairSeconds, nibbles)));
        escapes += static_cast<std::size_t>(__builtin_popcount(escBits));
    }
    const ScanResult tail = ScanBodyBytes(table, body + i, n - i, carry != 0);
    return {faults == 0 && tail.valid, escapes + tail.escapes};
}

// Writes the 8 bytes of `bytes` whose bit is set, packed, at out.
QZT38_AVX2 inline char* Pack(__m128i bytes, std::uint32_t keep, char* out) {
    const __m128i pattern = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack[keep].data()));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, pattern));
    return out + __builtin_popcount(keep);
}

QZT38_AVX2 void WriteOriginal(const DecodeTable& table, const char* body, std::size_t n, char* out) {
    RowMap originals;
    if (!MakeRowMap(originals, reinterpret_cast<const std::uint8_t*>(table.pairValid.data()),
                    table.unescaped)) {
        return WriteOriginalBytes(table, body, n, out, false);
    }
    const __m256i escape = Splat(table.escChar);
    // The block before the first one holds no sEscChar.
    __m256i previous = Splat(static_cast<char>(table.escChar ^ 1));
    std::size_t i = 0;
    // Reads stay inside the block, and writes end before its last byte: out
    // trails the block's start by at least one byte.
    for (; i + kBlock <= n; i += kBlock) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(body + i));
        const __m256i isEscape = _mm256_cmpeq_epi8(v, escape);
        // The block shifted by one byte, with the previous block's last byte first.
        const __m256i before = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(previous, v, 0x21), 15);
        const __m256i afterEscape = _mm256_cmpeq_epi8(before, escape);
        previous = v;
        const std::uint32_t keep = ~Bits(isEscape);
        if (keep == 0xFFFFFFFFu && Bits(afterEscape) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
            out += kBlock;
            continue;
        }
        const __m256i decoded = _mm256_blendv_epi8(v, Lookup(originals, v), afterEscape);
        const __m128i low = _mm256_castsi256_si128(decoded);
        const __m128i high = _mm256_extracti128_si256(decoded, 1);
        out = Pack(low, keep & 0xFF, out);
        out = Pack(_mm_unpackhi_epi64(low, low), (keep >> 8) & 0xFF, out);
        out = Pack(high, (keep >> 16) & 0xFF, out);
        out = Pack(_mm_unpackhi_epi64(high, high), keep >> 24, out);
    }
    const bool afterEscape = Bits(_mm256_cmpeq_epi8(previous, escape)) >> (kBlock - 1);
    WriteOriginalBytes(table, body + i, n - i, out, afterEscape);
}

// The unacceptable-input text without its scheme ID, padded for whole-vector
// copies; the text's first character and the LF go after it.
struct PaddedUnacceptable {
    char bytes[3 * kBlock] = {};
    constexpr PaddedUnacceptable() {
        for (std::size_t i = 0; i < kUnacceptableInputPrefix.size(); ++i)
            bytes[i] = kUnacceptableInputPrefix[i];
    }
};
constexpr PaddedUnacceptable kUnacceptableLine;
static_assert(kUnacceptableInputPrefix.size() + 2 <= 3 * kBlock);

// Each text is taken in one vector, as in EncodeShortTexts: its body (all
// but the first and last byte) judged as in ScanBody and packed as in
// WriteOriginal.
QZT38_AVX2 ShortTextRun DecodeShortTexts(const DecodeTable& table, const char* in, const char* inEnd,
                                         char* out, char* outEnd, std::size_t firstIndex,
                                         std::size_t* refused, std::size_t refusedRoom) {
    ShortTextRun run{in, out, 0, 0};
    RowMap originals;
    if (!MakeRowMap(originals, reinterpret_cast<const std::uint8_t*>(table.pairValid.data()),
                    table.unescaped)) {
        return run;
    }
    const ByteSet acceptable = BytesWhere(table.kind, kAnyNonZero);
    const ByteSet pairSeconds = BytesWhere(table.pairValid, kAnyNonZero);
    const __m256i escape = Splat(table.escChar);
    // A byte that is not sEscChar, for the frame and the byte before it.
    const __m256i noEscape = Splat(static_cast<char>(table.escChar ^ 1));
    const __m256i kFirstByte = _mm256_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (WindowedText text; NextWindowedText(run, inEnd, outEnd, text);) {
        const __m256i v = text.bytes;
        const std::size_t textLength = text.length;
        // The body: bytes 1 to textLength - 2.
        const std::uint32_t inBody = textLength > 2 ? ((std::uint32_t{1} << (textLength - 1)) - 2) : 0;
        const Nibbles nibbles = Split(v);
        const std::uint32_t escapes = Bits(_mm256_cmpeq_epi8(v, escape)) & inBody;
        const std::uint32_t afterEscape = escapes << 1;
        // An sEscChar ends the body when the byte after it is not in the body.
        const std::uint32_t faults = (Bits(Outside(acceptable, nibbles)) & inBody) |
                                     (afterEscape & Bits(Outside(pairSeconds, nibbles))) |
                                     (afterEscape & ~inBody);
        if (textLength == 0 || faults != 0) {
            if (run.refused == refusedRoom) break;
            refused[run.refused++] = firstIndex + run.texts;
            for (std::size_t k = 0; k < 3; ++k) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.out + k * kBlock),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                        kUnacceptableLine.bytes + k * kBlock)));
            }
            char* end = run.out + kUnacceptableInputPrefix.size();
            if (textLength > 0) *end++ = run.in[0];
            *end++ = '\n';
            run.out = end;
        } else {
            // The text's first byte is its frame, never the sEscChar of a pair.
            const __m256i body = _mm256_blendv_epi8(v, noEscape, kFirstByte);
            const __m256i before =
                _mm256_alignr_epi8(body, _mm256_permute2x128_si256(noEscape, body, 0x21), 15);
            const __m256i isSecond = _mm256_cmpeq_epi8(before, escape);
            const __m256i decoded = _mm256_blendv_epi8(v, Lookup(originals, v), isSecond);
            const std::uint32_t keep = inBody & ~escapes;
            const __m128i low = _mm256_castsi256_si128(decoded);
            const __m128i high = _mm256_extracti128_si256(decoded, 1);
            char* end = Pack(low, keep & 0xFF, run.out);
            end = Pack(_mm_unpackhi_epi64(low, low), (keep >> 8) & 0xFF, end);
            end = Pack(high, (keep >> 16) & 0xFF, end);
            end = Pack(_mm_unpackhi_epi64(high, high), keep >> 24, end);
            *end++ = '\n';
            run.out = end;
        }
        run.in = text.next;
        ++run.texts;
    }
    return run;
}

constexpr Kernels kAvx2{ScanInput, WriteBody, ScanBody, WriteOriginal, EncodeShortTexts, DecodeShortTexts};

}  // namespace

const Kernels* VectorKernels() {
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return supported ? &kAvx2 : nullptr;
}

}  // namespace qzt38::detail

#else

namespace qzt38::detail {

const Kernels* VectorKernels() {
    return nullptr;
}

}  // namespace qzt38::detail

#endif
