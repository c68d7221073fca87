// AVX2 kernels. Byte classes are tested with each byte's high nibble as an
// index into 16-byte shuffle rows of set bits and its low nibble picking the
// bit; byte-to-byte maps are looked up one high-nibble row at a time. The
// vector set-up builds those rows straight from the scheme's constants with
// vector compares and variable shifts into bit sets, so that a call's set-up
// costs a few dozen nanoseconds. Every pass takes the bytes at the end of its
// input in a vector too, loaded without reading past the input. Only this
// file uses AVX2, and only through functions carrying the target attribute,
// so the rest of the build runs on any x86-64.
#include "vector_kernels.h"

#if QZT38_AVX2_KERNELS

#include <immintrin.h>

#include <array>
#include <cstring>

#include "qzt38/less_ambig.h"
#include "scalar_passes.h"
#include "vector_layout.h"

#define QZT38_AVX2 __attribute__((target("avx2,popcnt,bmi")))
// The per-text steps of the batch passes are inlined into their loops, so
// that the tables stay in registers.
#define QZT38_INLINE __attribute__((always_inline)) inline

// Bytes in one vector register.
constexpr std::size_t kBlock = 32;
// A shuffle index with its top bit set yields the byte 0.
constexpr std::uint8_t kZeroLane = 0x80;
// High-nibble rows a map holds: the lanes a shuffle can index.
constexpr int kMapRows = 8;

namespace qzt38::internal {
namespace {

// How many of the `made` bytes a buffered store may copy to out: all of
// them, unless input that changed since its scan (a file rewritten while it
// is read) made more than the room before outEnd.
inline std::size_t RoomFor(std::ptrdiff_t made, const char* out, const char* outEnd) {
    return static_cast<std::size_t>(made < outEnd - out ? made : outEnd - out);
}

// ---------------------------------------------------------------- loading

QZT38_AVX2 QZT38_INLINE __m256i Splat(char c) {
    return _mm256_set1_epi8(c);
}

QZT38_AVX2 QZT38_INLINE __m256i Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

QZT38_AVX2 QZT38_INLINE __m128i Load16(const void* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

QZT38_AVX2 QZT38_INLINE __m256i Broadcast(const void* sixteen) {
    return _mm256_broadcastsi128_si256(Load16(sixteen));
}

QZT38_AVX2 QZT38_INLINE std::uint32_t Bits(__m256i mask) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask));
}

// The lanes below n (n <= 32) as a bit mask.
inline std::uint32_t LanesBelow(std::size_t n) {
    return n >= kBlock ? 0xFFFFFFFFu : (std::uint32_t{1} << n) - 1;
}

template <typename T>
T LoadScalar(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Shuffle indexes that move the bytes from an offset down to lane 0 and
// zero the lanes past the end of a 16-byte load.
constexpr std::array<std::uint8_t, 48> MakeSlide() {
    std::array<std::uint8_t, 48> slide{};
    for (std::size_t i = 0; i < slide.size(); ++i)
        slide[i] = i < 16 ? static_cast<std::uint8_t>(i) : kZeroLane;
    return slide;
}
constexpr auto kSlide = MakeSlide();

// The n < 32 bytes at p in lanes 0 to n - 1, the other lanes 0; reads no
// byte outside them. Overlapping loads from both ends cover the bytes.
QZT38_AVX2 QZT38_INLINE __m256i LoadPart(const char* p, std::size_t n) {
    if (n >= 16) {
        const __m128i low = Load16(p);
        const __m128i high = _mm_shuffle_epi8(Load16(p + n - 16), Load16(kSlide.data() + (32 - n)));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    }
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (n >= 8) {
        low = LoadScalar<std::uint64_t>(p);
        if (n > 8) high = LoadScalar<std::uint64_t>(p + n - 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        low = LoadScalar<std::uint32_t>(p) |
              (std::uint64_t{LoadScalar<std::uint32_t>(p + n - 4)} << (8 * (n - 4)));
    } else if (n >= 2) {
        low = LoadScalar<std::uint16_t>(p) |
              (std::uint64_t{LoadScalar<std::uint16_t>(p + n - 2)} << (8 * (n - 2)));
    } else if (n == 1) {
        low = static_cast<std::uint8_t>(p[0]);
    }
    return _mm256_zextsi128_si256(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
}

// The block at p, of which the bytes before `end` count: a whole load where
// the bytes lie before `readable`, otherwise only those bytes.
QZT38_AVX2 QZT38_INLINE __m256i LoadBlock(const char* p, const char* end, const char* readable) {
    if (readable - p >= static_cast<std::ptrdiff_t>(kBlock)) return Load(p);
    return LoadPart(p, static_cast<std::size_t>(end - p));
}

// ---------------------------------------------------------------- byte sets

// A VectorByteSet in registers, each row in both halves.
struct Set {
    __m256i low;
    __m256i high;
};

QZT38_AVX2 QZT38_INLINE Set LoadSet(const VectorByteSet& set) {
    return {Broadcast(set.low.data()), Broadcast(set.high.data())};
}

// What a set test needs of the bytes of a vector: the high nibble as row
// index, and the bit of the low nibble in each half of a row.
struct Nibbles {
    __m256i high;
    __m256i lowBit;   // 1 << l for l < 8, else 0
    __m256i highBit;  // 1 << (l - 8) for l >= 8, else 0
};

QZT38_AVX2 QZT38_INLINE Nibbles Split(__m256i v) {
    const __m256i nibble = Splat(0x0F);
    const __m256i kLowBits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                              1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i kHighBits = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128,  //
                                               0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i low = _mm256_and_si256(v, nibble);
    return {_mm256_and_si256(_mm256_srli_epi16(v, 4), nibble), _mm256_shuffle_epi8(kLowBits, low),
            _mm256_shuffle_epi8(kHighBits, low)};
}

// The lanes whose byte is in the set.
QZT38_AVX2 QZT38_INLINE std::uint32_t Members(const Set& set, const Nibbles& n) {
    const __m256i in = _mm256_or_si256(_mm256_and_si256(_mm256_shuffle_epi8(set.low, n.high), n.lowBit),
                                       _mm256_and_si256(_mm256_shuffle_epi8(set.high, n.high), n.highBit));
    return ~Bits(_mm256_cmpeq_epi8(in, _mm256_setzero_si256()));
}

// The set rows of a bit map of the byte values 0 to 127 (bit v of the map
// for the byte v): byte 2h of the map holds the low half of row h, byte
// 2h + 1 its high half.
QZT38_AVX2 QZT38_INLINE __m128i LowRows(__m128i map) {
    return _mm_shuffle_epi8(
        map, _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -128, -128, -128, -128, -128, -128, -128, -128));
}

QZT38_AVX2 QZT38_INLINE __m128i HighRows(__m128i map) {
    return _mm_shuffle_epi8(
        map, _mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, -128, -128, -128, -128, -128, -128, -128, -128));
}

QZT38_AVX2 QZT38_INLINE void StoreSet(__m128i map, VectorByteSet& set) {
    _mm_store_si128(reinterpret_cast<__m128i*>(set.low.data()), LowRows(map));
    _mm_store_si128(reinterpret_cast<__m128i*>(set.high.data()), HighRows(map));
}

QZT38_AVX2 QZT38_INLINE Set SetOf(__m128i map) {
    return {_mm256_broadcastsi128_si256(LowRows(map)), _mm256_broadcastsi128_si256(HighRows(map))};
}

// ---------------------------------------------------------------- byte maps

struct Map {
    int first;
    int rows;
    __m256i delta[kMapRows];
};

QZT38_AVX2 QZT38_INLINE Map LoadMap(const VectorByteMap& map) {
    Map m;
    m.first = map.first;
    m.rows = map.rows;
    for (int k = 0; k < m.rows; ++k) m.delta[k] = Broadcast(map.delta[static_cast<std::size_t>(k)].data());
    return m;
}

// A shuffle yields 0 for an index with its top bit set. Lowering the byte by
// 16 a row at a time, each row's lookup thus counts for exactly the bytes of
// that row and the rows above it, of which the XOR keeps the byte's own row.
QZT38_AVX2 QZT38_INLINE __m256i Lookup(const Map& map, __m256i v) {
    const __m256i sixteen = Splat(16);
    __m256i index = _mm256_sub_epi8(v, Splat(static_cast<char>(16 * map.first)));
    __m256i result = _mm256_setzero_si256();
    for (int k = 0; k < map.rows; ++k) {
        result = _mm256_xor_si256(result, _mm256_shuffle_epi8(map.delta[k], index));
        index = _mm256_sub_epi8(index, sixteen);
    }
    return result;
}

// Lays out the map b -> image[b] over the rows from `first` to `first` +
// `rows` - 1 of a 128-byte image.
QZT38_AVX2 QZT38_INLINE void StoreMap(const std::uint8_t* image, int first, int rows, VectorByteMap& map) {
    map.first = static_cast<std::uint8_t>(first);
    map.rows = static_cast<std::uint8_t>(rows);
    __m128i before = _mm_setzero_si128();
    for (int k = 0; k < rows; ++k) {
        const __m128i row = Load16(image + 16 * (first + k));
        _mm_store_si128(reinterpret_cast<__m128i*>(map.delta[static_cast<std::size_t>(k)].data()),
                        _mm_xor_si128(row, before));
        before = row;
    }
}

// The lowest and the highest row of 16 byte values that a bit map of the
// values 0 to 127 touches; false when it is empty.
QZT38_AVX2 QZT38_INLINE bool RowsOf(__m128i map, int& first, int& rows) {
    const unsigned empty =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(map, _mm_setzero_si128())));
    const unsigned used = ~empty & 0xFFFFu;
    if (used == 0) return false;
    first = __builtin_ctz(used) / 2;
    rows = (31 - __builtin_clz(used)) / 2 - first + 1;
    return true;
}

// ---------------------------------------------------------------- set-up

// The bit map (bit v for the byte v, all of them below 128) of the first
// `count` bytes of v. A byte sets bit v - 32w of word w by a variable shift,
// which yields 0 for every other word.
QZT38_AVX2 QZT38_INLINE __m128i BitMapOf(__m256i v, std::size_t count) {
    const __m256i iota = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    // Lanes past `count` become 255, which sets no bit.
    const __m256i counted = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(count)), iota);
    const __m256i bytes = _mm256_blendv_epi8(_mm256_set1_epi8(-1), v, counted);
    const __m256i one = _mm256_set1_epi32(1);
    __m256i words[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                        _mm256_setzero_si256()};
    const __m128i halves[2] = {_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)};
    for (std::size_t g = 0; g < 4 && 8 * g < count; ++g) {
        const __m128i eight = g % 2 == 0 ? halves[g / 2] : _mm_srli_si128(halves[g / 2], 8);
        const __m256i values = _mm256_cvtepu8_epi32(eight);
        for (int w = 0; w < 4; ++w) {
            const __m256i shift = _mm256_sub_epi32(values, _mm256_set1_epi32(32 * w));
            words[w] = _mm256_or_si256(words[w], _mm256_sllv_epi32(one, shift));
        }
    }
    // OR each word's eight lanes together: word w ends in lane w.
    const __m256i w01 =
        _mm256_or_si256(_mm256_unpacklo_epi32(words[0], words[1]), _mm256_unpackhi_epi32(words[0], words[1]));
    const __m256i w23 =
        _mm256_or_si256(_mm256_unpacklo_epi32(words[2], words[3]), _mm256_unpackhi_epi32(words[2], words[3]));
    const __m256i all = _mm256_or_si256(_mm256_unpacklo_epi64(w01, w23), _mm256_unpackhi_epi64(w01, w23));
    return _mm_or_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
}

QZT38_AVX2 QZT38_INLINE __m128i BitOf(char c) {
    const unsigned b = static_cast<unsigned char>(c);
    const __m128i words = _mm_setr_epi32(0, 32, 64, 96);
    return _mm_sllv_epi32(_mm_set1_epi32(1), _mm_sub_epi32(_mm_set1_epi32(static_cast<int>(b)), words));
}

QZT38_AVX2 QZT38_INLINE int CountBits(__m128i map) {
    return __builtin_popcountll(static_cast<unsigned long long>(_mm_cvtsi128_si64(map))) +
           __builtin_popcountll(static_cast<unsigned long long>(_mm_extract_epi64(map, 1)));
}

// Up to 64 bytes of a string as two vectors, the lanes past its end 0.
struct Bytes64 {
    __m256i first;
    __m256i second;
    std::uint64_t lanes;
};

QZT38_AVX2 QZT38_INLINE Bytes64 Load64(std::string_view s) {
    const std::size_t n = s.size();
    const __m256i first = n >= kBlock ? Load(s.data()) : LoadPart(s.data(), n);
    const __m256i second = n >= 2 * kBlock ? Load(s.data() + kBlock)
                           : n > kBlock    ? LoadPart(s.data() + kBlock, n - kBlock)
                                           : _mm256_setzero_si256();
    const std::uint64_t lanes = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    return {first, second, lanes};
}

// The scheme set-up on vectors: sEscapable and sAlphaNum as bit maps, and
// where sAllowed's characters lie in sAlphaNum.
struct DerivedSets {
    __m128i escapable;
    __m128i alphaNum;
    std::uint64_t allowedAt;  // bit i: sAlphaNum's character i is in sAllowed
    std::size_t escapableSize;
};

// False where the scheme does not suit the vector set-up: characters above
// 127, more than 64 in sAlphaNum or 31 in sNotAllowed, a character twice in
// a set (the broken scheme among them), fewer safe characters than
// escapable ones. The byte tables take those schemes, the consistency guard
// reporting the broken one.
QZT38_AVX2 QZT38_INLINE bool DeriveVectorSets(const SchemeConstants& constants, DerivedSets& sets) {
    const std::string_view notAllowed = constants.notAllowed;
    const std::string_view alphaNum = constants.alphaNum;
    if (notAllowed.size() >= kBlock || alphaNum.size() > 2 * kBlock) return false;
    const __m256i ambiguous =
        notAllowed.empty() ? _mm256_setzero_si256() : LoadPart(notAllowed.data(), notAllowed.size());
    const Bytes64 pool = Load64(alphaNum);
    // Lanes past the ends hold 0, so any top bit is a character above 127.
    const bool ascii = (Bits(_mm256_or_si256(ambiguous, _mm256_or_si256(pool.first, pool.second))) == 0) &&
                       (static_cast<unsigned char>(constants.escChar) < 128);
    if (!ascii) return false;

    sets.escapableSize = notAllowed.size() + 1;
    sets.escapable = _mm_or_si128(BitMapOf(ambiguous, notAllowed.size()), BitOf(constants.escChar));
    // A character twice in sEscapable leaves fewer bits than characters:
    // sEscChar in sNotAllowed, the scheme that the consistency guard of the
    // byte tables' set-up reports, goes to them this way.
    if (static_cast<std::size_t>(CountBits(sets.escapable)) != sets.escapableSize) return false;
    sets.alphaNum =
        _mm_or_si128(BitMapOf(pool.first, alphaNum.size()),
                     BitMapOf(pool.second, alphaNum.size() > kBlock ? alphaNum.size() - kBlock : 0));
    if (static_cast<std::size_t>(CountBits(sets.alphaNum)) != alphaNum.size()) return false;

    // sAllowed: the characters of sAlphaNum that are not escapable.
    const Set escapable = SetOf(sets.escapable);
    const std::uint64_t escapableAt =
        Members(escapable, Split(pool.first)) | (std::uint64_t{Members(escapable, Split(pool.second))} << 32);
    sets.allowedAt = ~escapableAt & pool.lanes;
    return static_cast<std::size_t>(__builtin_popcountll(sets.allowedAt)) >= sets.escapableSize;
}

// Calls onPair(escapable, safe) for each position n of sEscapable with the
// character at position n of sAllowed.
template <typename OnPair>
void ForEachPair(const SchemeConstants& constants, const DerivedSets& sets, OnPair onPair) {
    std::uint64_t allowedAt = sets.allowedAt;
    for (std::size_t n = 0; n < sets.escapableSize; ++n) {
        const char safe = constants.alphaNum[static_cast<std::size_t>(__builtin_ctzll(allowedAt))];
        allowedAt &= allowedAt - 1;
        onPair(n == 0 ? constants.escChar : constants.notAllowed[n - 1], safe);
    }
}

QZT38_AVX2 bool LayOutEncoding(const SchemeConstants& constants, EncodeTable& table) {
    DerivedSets sets;
    if (!DeriveVectorSets(constants, sets)) return false;
    alignas(32) std::uint8_t image[128];
    for (std::size_t i = 0; i < sizeof image; i += kBlock)
        _mm256_store_si256(reinterpret_cast<__m256i*>(image + i), _mm256_setzero_si256());
    bool zeroSafe = false;
    ForEachPair(constants, sets, [&](char escapable, char safe) {
        image[Byte(escapable)] = Byte(safe);
        zeroSafe |= safe == '\0';
    });
    // A safe character 0 would not tell escaped bytes from plain ones.
    if (zeroSafe) return false;
    const __m128i writable = _mm_or_si128(sets.alphaNum, sets.escapable);
    int first = 0;
    int rows = 0;
    RowsOf(writable, first, rows);
    StoreSet(writable, table.writable);
    StoreSet(sets.escapable, table.escaped);
    StoreMap(image, first, rows, table.seconds);
    table.escChar = constants.escChar;
    table.zeroSecond = false;
    return true;
}

QZT38_AVX2 bool LayOutDecoding(const SchemeConstants& constants, DecodeTable& table) {
    DerivedSets sets;
    if (!DeriveVectorSets(constants, sets)) return false;
    alignas(32) std::uint8_t image[128];
    for (std::size_t i = 0; i < sizeof image; i += kBlock)
        _mm256_store_si256(reinterpret_cast<__m256i*>(image + i), _mm256_setzero_si256());
    // The safe characters, kept in registers.
    std::uint64_t closesLow = 0;
    std::uint64_t closesHigh = 0;
    ForEachPair(constants, sets, [&](char escapable, char safe) {
        image[Byte(safe)] = Byte(escapable);
        const std::uint64_t bit = std::uint64_t{1} << (Byte(safe) % 64);
        closesLow |= Byte(safe) < 64 ? bit : 0;
        closesHigh |= Byte(safe) < 64 ? 0 : bit;
    });
    const __m128i closesPair =
        _mm_set_epi64x(static_cast<long long>(closesHigh), static_cast<long long>(closesLow));
    int first = 0;
    int rows = 0;
    RowsOf(closesPair, first, rows);
    StoreSet(_mm_or_si128(_mm_andnot_si128(sets.escapable, sets.alphaNum), BitOf(constants.escChar)),
             table.acceptable);
    StoreSet(closesPair, table.closesPair);
    StoreMap(image, first, rows, table.originals);
    table.escChar = constants.escChar;
    return true;
}

// ---------------------------------------------------------------- encoding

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

alignas(64) constexpr auto kSpread = MakeSpreadPatterns();
alignas(64) constexpr auto kPack = MakePackPatterns();

// Writes the output of 8 input bytes, given as (first, second) pairs.
QZT38_AVX2 QZT38_INLINE char* Spread(__m128i pairs, std::uint32_t escapes, char* out) {
    const __m128i pattern = Load16(kSpread[escapes].data());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pairs, pattern));
    return out + 8 + __builtin_popcount(escapes);
}

// Writes the body of the valid bytes of v in `lanes` (the lowest ones)
// at out, storing up to 64 bytes; returns the body's end.
QZT38_AVX2 QZT38_INLINE char* WriteBodyOf(const Map& seconds, __m256i escape, __m256i v, std::uint32_t lanes,
                                          char* out) {
    const __m256i second = Lookup(seconds, v);
    const __m256i isPlain = _mm256_cmpeq_epi8(second, _mm256_setzero_si256());
    const std::uint32_t escapes = ~Bits(isPlain) & lanes;
    char* const end = out + __builtin_popcount(lanes) + __builtin_popcount(escapes);
    if (escapes == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
        return end;
    }
    const __m256i first = _mm256_blendv_epi8(escape, v, isPlain);
    const __m256i low = _mm256_unpacklo_epi8(first, second);   // bytes 0-7 | 16-23
    const __m256i high = _mm256_unpackhi_epi8(first, second);  // bytes 8-15 | 24-31
    out = Spread(_mm256_castsi256_si128(low), escapes & 0xFF, out);
    out = Spread(_mm256_castsi256_si128(high), (escapes >> 8) & 0xFF, out);
    // A short text ends in the first half.
    if ((lanes >> 16) == 0) return end;
    out = Spread(_mm256_extracti128_si256(low, 1), (escapes >> 16) & 0xFF, out);
    Spread(_mm256_extracti128_si256(high, 1), escapes >> 24, out);
    return end;
}

// What the encoding passes keep in registers.
struct Encoder {
    Set writable;
    Set escaped;
    Map seconds;
    __m256i escape;

    Encoder() = default;
    QZT38_AVX2 explicit Encoder(const EncodeTable& table)
        : writable(LoadSet(table.writable)),
          escaped(LoadSet(table.escaped)),
          seconds(LoadMap(table.seconds)),
          escape(Splat(table.escChar)) {}

    // The lanes of v that cannot be written, and the escaped ones.
    QZT38_AVX2 QZT38_INLINE void Judge(__m256i v, std::uint32_t& unwritable, std::uint32_t& escapes) const {
        const Nibbles n = Split(v);
        unwritable = ~Members(writable, n);
        escapes = Members(escaped, n);
    }

    // Writes the body of the valid bytes of v in `lanes` (the lowest ones)
    // at out, storing up to 64 bytes; returns the body's end.
    QZT38_AVX2 QZT38_INLINE char* Write(__m256i v, std::uint32_t lanes, char* out) const {
        return WriteBodyOf(seconds, escape, v, lanes, out);
    }

    // The validity pass over n bytes at in, loading whole blocks up to
    // `readable`.
    QZT38_AVX2 QZT38_INLINE ScanResult Scan(const char* in, std::size_t n, const char* readable) const {
        std::uint32_t invalid = 0;
        std::size_t escapes = 0;
        std::size_t i = 0;
        for (; i + kBlock <= n; i += kBlock) {
            std::uint32_t unwritable = 0;
            std::uint32_t escaped = 0;
            Judge(Load(in + i), unwritable, escaped);
            invalid |= unwritable;
            escapes += static_cast<std::size_t>(__builtin_popcount(escaped));
        }
        if (i < n) {
            const std::uint32_t lanes = LanesBelow(n - i);
            std::uint32_t unwritable = 0;
            std::uint32_t escaped = 0;
            Judge(LoadBlock(in + i, in + n, readable), unwritable, escaped);
            invalid |= unwritable & lanes;
            escapes += static_cast<std::size_t>(__builtin_popcount(escaped & lanes));
        }
        return {invalid == 0, escapes};
    }

    // The writing pass over n valid bytes at in, storing nothing at or past
    // outEnd: a block whose stores would reach it goes through a buffer.
    QZT38_AVX2 QZT38_INLINE char* WriteAll(const char* in, std::size_t n, const char* readable, char* out,
                                           char* outEnd) const {
        std::size_t i = 0;
        // Whole blocks while a block's stores stay before outEnd.
        for (; i + kBlock <= n && outEnd - out >= static_cast<std::ptrdiff_t>(2 * kBlock); i += kBlock)
            out = Write(Load(in + i), 0xFFFFFFFFu, out);
        for (; i < n; i += kBlock) {
            const std::uint32_t lanes = LanesBelow(n - i);
            const __m256i v = LoadBlock(in + i, in + n, readable);
            if (outEnd - out >= static_cast<std::ptrdiff_t>(2 * kBlock)) {
                out = Write(v, lanes, out);
            } else {
                char buffer[2 * kBlock];
                const std::size_t size = RoomFor(Write(v, lanes, buffer) - buffer, out, outEnd);
                std::memcpy(out, buffer, size);
                out += size;
            }
        }
        return out;
    }
};

QZT38_AVX2 ScanResult ScanInput(const EncodeTable& table, const char* in, std::size_t n) {
    if (!table.vector) return ScanInputBytes(table, in, n);
    // The scan needs only the sets.
    Encoder encoder;
    encoder.writable = LoadSet(table.writable);
    encoder.escaped = LoadSet(table.escaped);
    return encoder.Scan(in, n, in + n);
}

QZT38_AVX2 void WriteBody(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd) {
    if (!table.vector) return WriteBodyBytes(table, in, n, out, outEnd);
    Encoder(table).WriteAll(in, n, in + n, out, outEnd);
}

// ---------------------------------------------------------------- decoding

// Writes the 8 bytes of `bytes` whose bit is set, packed, at out.
QZT38_AVX2 QZT38_INLINE char* Pack(__m128i bytes, std::uint32_t keep, char* out) {
    const __m128i pattern = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack[keep].data()));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, pattern));
    return out + __builtin_popcount(keep);
}

// Writes the original of the body bytes of v in `lanes`, `before` being
// v moved up one lane with the byte before it in lane 0; stores up to 32
// bytes at out and returns the original's end.
QZT38_AVX2 QZT38_INLINE char* WriteOriginalOf(const Map& originals, __m256i escape, __m256i v, __m256i before,
                                              std::uint32_t lanes, char* out) {
    const std::uint32_t escBits = Bits(_mm256_cmpeq_epi8(v, escape)) & lanes;
    const __m256i afterEscape = _mm256_cmpeq_epi8(before, escape);
    const std::uint32_t keep = ~escBits & lanes;
    // No pair, and the lanes start at lane 0: the bytes stand for themselves.
    if (escBits == 0 && (Bits(afterEscape) & lanes) == 0 && (lanes & 1) != 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
        return out + __builtin_popcount(lanes);
    }
    const __m256i decoded = _mm256_blendv_epi8(v, Lookup(originals, v), afterEscape);
    // Pairs all the way (text made only of escapable characters): every
    // other lane, in order.
    if (keep == 0xAAAAAAAAu || keep == 0x55555555u) {
        const __m256i odds =
            _mm256_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, -128, -128, -128, -128, -128, -128, -128, -128, 1, 3,
                             5, 7, 9, 11, 13, 15, -128, -128, -128, -128, -128, -128, -128, -128);
        const __m256i evens =
            _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -128, -128, -128, -128, -128, -128, -128, -128, 0, 2,
                             4, 6, 8, 10, 12, 14, -128, -128, -128, -128, -128, -128, -128, -128);
        const __m256i picked = _mm256_shuffle_epi8(decoded, keep == 0xAAAAAAAAu ? odds : evens);
        const __m256i packed = _mm256_permute4x64_epi64(picked, 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
        return out + 16;
    }
    const __m128i low = _mm256_castsi256_si128(decoded);
    const __m128i high = _mm256_extracti128_si256(decoded, 1);
    char* end = Pack(low, keep & 0xFF, out);
    end = Pack(_mm_unpackhi_epi64(low, low), (keep >> 8) & 0xFF, end);
    if ((lanes >> 16) == 0) return end;
    end = Pack(high, (keep >> 16) & 0xFF, end);
    return Pack(_mm_unpackhi_epi64(high, high), keep >> 24, end);
}

struct Decoder {
    Set acceptable;
    Set closesPair;
    Map originals;
    __m256i escape;

    Decoder() = default;
    QZT38_AVX2 explicit Decoder(const DecodeTable& table)
        : acceptable(LoadSet(table.acceptable)),
          closesPair(LoadSet(table.closesPair)),
          originals(LoadMap(table.originals)),
          escape(Splat(table.escChar)) {}

    // A byte that is not sEscChar, standing for the byte before a body.
    QZT38_AVX2 QZT38_INLINE __m256i NoEscape() const { return _mm256_xor_si256(escape, Splat(1)); }

    // v with lane 0, a text's frame byte, made a byte that is not sEscChar:
    // the frame never opens a pair.
    QZT38_AVX2 QZT38_INLINE __m256i Framed(__m256i v) const {
        const __m256i firstLane = _mm256_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        return _mm256_blendv_epi8(v, NoEscape(), firstLane);
    }

    // The faults of the body bytes of v in `lanes`: a byte outside the body's
    // bytes, or one after sEscChar that closes no pair (a body ending in
    // sEscChar faults in the lane after it). `carry` says that the byte
    // before v was sEscChar, and comes back saying it of v's last lane;
    // `escBits` gets the lanes that hold sEscChar.
    QZT38_AVX2 QZT38_INLINE std::uint32_t Faults(__m256i v, std::uint32_t lanes, std::uint32_t& carry,
                                                 std::uint32_t& escBits) const {
        const Nibbles nibbles = Split(v);
        escBits = Bits(_mm256_cmpeq_epi8(v, escape)) & lanes;
        const std::uint32_t afterEscape = (escBits << 1) | carry;
        carry = escBits >> (kBlock - 1);
        return (~Members(acceptable, nibbles) & lanes) |
               (afterEscape & ~(Members(closesPair, nibbles) & lanes));
    }

    // The validity pass over the n body bytes at body. A byte after sEscChar
    // must close a pair, and a body may not end in sEscChar.
    QZT38_AVX2 QZT38_INLINE ScanResult Scan(const char* body, std::size_t n, const char* readable) const {
        std::uint32_t faults = 0;
        std::uint32_t carry = 0;  // whether the byte before the block was sEscChar
        std::uint32_t escBits = 0;
        std::size_t escapes = 0;
        std::size_t i = 0;
        for (; i + kBlock <= n; i += kBlock) {
            faults |= Faults(Load(body + i), 0xFFFFFFFFu, carry, escBits);
            escapes += static_cast<std::size_t>(__builtin_popcount(escBits));
        }
        for (; i < n; i += kBlock) {
            faults |= Faults(LoadBlock(body + i, body + n, readable), LanesBelow(n - i), carry, escBits);
            escapes += static_cast<std::size_t>(__builtin_popcount(escBits));
        }
        return {faults == 0 && carry == 0, escapes};
    }

    // Writes the original of the body bytes of v in `lanes`, `before` being
    // v moved up one lane with the byte before it in lane 0; stores up to 32
    // bytes at out and returns the original's end.
    QZT38_AVX2 QZT38_INLINE char* Write(__m256i v, __m256i before, std::uint32_t lanes, char* out) const {
        return WriteOriginalOf(originals, escape, v, before, lanes, out);
    }

    QZT38_AVX2 QZT38_INLINE static __m256i Before(__m256i v, __m256i previous) {
        return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(previous, v, 0x21), 15);
    }

    // The writing pass over n valid body bytes, storing nothing at or past
    // outEnd. Each block is loaded whole before anything is stored, and out
    // trails it, so the original may be written over the body.
    QZT38_AVX2 QZT38_INLINE char* WriteAll(const char* body, std::size_t n, const char* readable, char* out,
                                           char* outEnd) const {
        __m256i previous = NoEscape();
        std::size_t i = 0;
        for (; i + kBlock <= n && outEnd - out >= static_cast<std::ptrdiff_t>(kBlock); i += kBlock) {
            const __m256i v = Load(body + i);
            const __m256i before = Before(v, previous);
            previous = v;
            out = Write(v, before, 0xFFFFFFFFu, out);
        }
        for (; i < n; i += kBlock) {
            const std::uint32_t lanes = LanesBelow(n - i);
            const __m256i v = LoadBlock(body + i, body + n, readable);
            const __m256i before = Before(v, previous);
            previous = v;
            if (outEnd - out >= static_cast<std::ptrdiff_t>(kBlock)) {
                out = Write(v, before, lanes, out);
            } else {
                char buffer[kBlock];
                const std::size_t size = RoomFor(Write(v, before, lanes, buffer) - buffer, out, outEnd);
                std::memcpy(out, buffer, size);
                out += size;
            }
        }
        return out;
    }
};

QZT38_AVX2 ScanResult ScanBody(const DecodeTable& table, const char* body, std::size_t n) {
    if (!table.vector) return ScanBodyBytes(table, body, n, false);
    // The scan needs only the sets.
    Decoder decoder;
    decoder.acceptable = LoadSet(table.acceptable);
    decoder.closesPair = LoadSet(table.closesPair);
    decoder.escape = Splat(table.escChar);
    return decoder.Scan(body, n, body + n);
}

QZT38_AVX2 void WriteOriginal(const DecodeTable& table, const char* body, std::size_t n, char* out,
                              char* outEnd) {
    if (!table.vector) return WriteOriginalBytes(table, body, n, out, outEnd, false);
    Decoder(table).WriteAll(body, n, body + n, out, outEnd);
}

// ---------------------------------------------------------------- batches

// The refusal texts and their line ends, padded for whole-vector copies.
struct PaddedInvalidInput {
    char bytes[2 * kBlock] = {};
    constexpr PaddedInvalidInput() {
        for (std::size_t i = 0; i < kInvalidInputText.size(); ++i) bytes[i] = kInvalidInputText[i];
        bytes[kInvalidInputText.size()] = '\n';
    }
};
constexpr PaddedInvalidInput kInvalidLine;
static_assert(kInvalidInputText.size() + 1 <= 2 * kBlock);

// The unacceptable-input text without its scheme ID: the text's first
// character and the LF go after it.
struct PaddedUnacceptable {
    char bytes[3 * kBlock] = {};
    constexpr PaddedUnacceptable() {
        for (std::size_t i = 0; i < kUnacceptableInputPrefix.size(); ++i)
            bytes[i] = kUnacceptableInputPrefix[i];
    }
};
constexpr PaddedUnacceptable kUnacceptableLine;
static_assert(kUnacceptableInputPrefix.size() + 2 <= 3 * kBlock && 3 * kBlock <= kRunSlack);

QZT38_AVX2 QZT38_INLINE char* CopyBlocks(const char* from, std::size_t blocks, char* out) {
    for (std::size_t k = 0; k < blocks; ++k)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * kBlock), Load(from + k * kBlock));
    return out;
}

QZT38_AVX2 QZT38_INLINE char* WriteInvalidLine(char* out) {
    CopyBlocks(kInvalidLine.bytes, 2, out);
    return out + kInvalidInputText.size() + 1;
}

QZT38_AVX2 QZT38_INLINE char* WriteUnacceptableLine(const char* text, std::size_t length, char* out) {
    CopyBlocks(kUnacceptableLine.bytes, 3, out);
    char* end = out + kUnacceptableInputPrefix.size();
    if (length > 0) *end++ = text[0];
    *end++ = '\n';
    return end;
}

// The next text of a run: its bytes, where the one after it starts, and,
// when it lies in the vector loaded at its start, that vector.
struct NextText {
    std::size_t length;  // without its line end
    const char* next;
    bool inOneVector;
    __m256i first;
};

QZT38_AVX2 QZT38_INLINE NextText FindText(const char* in, const char* inEnd, bool oneVectorTexts) {
    const std::size_t available = static_cast<std::size_t>(inEnd - in);
    NextText text;
    text.first = available >= kBlock ? Load(in) : LoadPart(in, available);
    const __m256i lineFeed = Splat('\n');
    std::uint32_t lineFeeds = Bits(_mm256_cmpeq_epi8(text.first, lineFeed)) & LanesBelow(available);
    std::size_t lineLength = 0;
    text.inOneVector = lineFeeds != 0 || available < kBlock;
    if (lineFeeds != 0) {
        lineLength = static_cast<std::size_t>(__builtin_ctz(lineFeeds));
    } else if (available > kBlock) {
        // A few vectors more in line; beyond them, the C library's search
        // is the fastest there is.
        constexpr std::size_t kInLine = 4 * kBlock;
        lineLength = available;
        std::size_t at = kBlock;
        for (; at < kInLine && at < available; at += kBlock) {
            const std::size_t rest = available - at;
            const __m256i v = rest >= kBlock ? Load(in + at) : LoadPart(in + at, rest);
            const std::uint32_t more = Bits(_mm256_cmpeq_epi8(v, lineFeed)) & LanesBelow(rest);
            if (more != 0) {
                lineLength = at + static_cast<std::size_t>(__builtin_ctz(more));
                lineFeeds = more;
                break;
            }
        }
        if (lineFeeds == 0 && at < available) {
            const void* const lf = std::memchr(in + at, '\n', available - at);
            if (lf != nullptr) {
                lineLength = static_cast<std::size_t>(static_cast<const char*>(lf) - in);
                lineFeeds = 1;
            }
        }
    } else {
        lineLength = available;
    }
    if (lineFeeds != 0) {
        text.next = in + lineLength + 1;
        text.length = lineLength > 0 && in[lineLength - 1] == '\r' ? lineLength - 1 : lineLength;
    } else {
        text.next = inEnd;
        text.length = lineLength;
    }
    text.inOneVector = text.inOneVector && oneVectorTexts;
    return text;
}

// The batch state shared by the three batch passes.
struct Run {
    TextRun state;
    const char* inEnd;
    char* outEnd;
    std::size_t firstIndex;
    std::size_t* refused;
    std::size_t refusedRoom;

    std::size_t Room() const { return static_cast<std::size_t>(outEnd - state.out); }
    // Whether `size` bytes of result (and the slack) fit; records the need
    // otherwise.
    bool Fits(std::size_t size) {
        if (Room() >= size + kRunSlack) return true;
        state.need = size + kRunSlack;
        return false;
    }
    bool CanRefuse() const { return state.refused < refusedRoom; }
    void Refuse() { refused[state.refused++] = firstIndex + state.texts; }
    void Done(const NextText& text) {
        state.in = text.next;
        ++state.texts;
    }
};

// Encodes one text into the run; false when the run must stop first.
QZT38_AVX2 QZT38_INLINE bool EncodeText(const Encoder& encoder, char schemeID, const char* in,
                                        const NextText& text, Run& run, std::size_t extraRoom, bool& valid,
                                        bool recordRefusal = true) {
    if (text.inOneVector) {
        if (!run.Fits(2 * kBlock + 2 + extraRoom)) return false;
        const std::uint32_t lanes = LanesBelow(text.length);
        valid = (~Members(encoder.writable, Split(text.first)) & lanes) == 0;
        if (valid) {
            char* const out = run.state.out;
            out[0] = schemeID;
            char* const end = encoder.Write(text.first, lanes, out + 1);
            end[0] = schemeID;
            end[1] = '\n';
            run.state.out = end + 2;
        }
    } else {
        const ScanResult scan = encoder.Scan(in, text.length, run.inEnd);
        valid = scan.valid;
        if (valid) {
            const std::size_t size = text.length + scan.escapes + 3;
            if (!run.Fits(size + extraRoom)) return false;
            char* const out = run.state.out;
            out[0] = schemeID;
            char* const end = encoder.WriteAll(in, text.length, run.inEnd, out + 1, run.outEnd);
            end[0] = schemeID;
            end[1] = '\n';
            run.state.out = end + 2;
        }
    }
    if (!valid) {
        if (recordRefusal && !run.CanRefuse()) return false;
        if (!run.Fits(extraRoom)) return false;
        if (recordRefusal) run.Refuse();
        run.state.out = WriteInvalidLine(run.state.out);
    }
    return true;
}

// Vectors from a text's start that its line end may lie in for the text to
// be taken in registers.
constexpr std::size_t kWindowVectors = 4;
// Their results are written without a check of the room, which kRunSlack
// holds; a vector's stores (an encoding's two vectors) fit in kWriteSlack.
static_assert(kBlock <= kWidestVector && kWindowVectors * kBlock <= kUncheckedText &&
              2 * kBlock <= kWriteSlack);

// The lanes of vector k that the first `length` bytes from a text's start take.
inline std::uint32_t LanesOf(std::size_t k, std::size_t length) {
    return length > k * kBlock ? LanesBelow(length - k * kBlock) : 0;
}

// Runs of texts whose line end lies in the kWindowVectors vectors loaded at
// their start, while whole vectors can be loaded, with only what they need
// in registers. Stops at any other text, leaving it to the general step, and
// before a refused text that finds no room to be recorded. The pass tells
// whether it refuses a text (Refuses), and writes a refusal's or a result's
// line.
template <typename Pass>
QZT38_AVX2 QZT38_INLINE void WindowedTexts(const Pass& pass, Run& run) {
    const __m256i lineFeed = Splat('\n');
    const char* in = run.state.in;
    char* out = run.state.out;
    std::size_t texts = run.state.texts;
    std::size_t refusedCount = run.state.refused;
    while (run.inEnd - in >= static_cast<std::ptrdiff_t>(kBlock) &&
           run.outEnd - out >= static_cast<std::ptrdiff_t>(kRunSlack)) {
        __m256i v[kWindowVectors];
        v[0] = Load(in);
        std::uint32_t lineFeeds = Bits(_mm256_cmpeq_epi8(v[0], lineFeed));
        std::size_t count = 1;
        while (lineFeeds == 0 && count < kWindowVectors &&
               run.inEnd - in >= static_cast<std::ptrdiff_t>((count + 1) * kBlock)) {
            v[count] = Load(in + count * kBlock);
            lineFeeds = Bits(_mm256_cmpeq_epi8(v[count], lineFeed));
            ++count;
        }
        if (lineFeeds == 0) break;
        const std::size_t lineLength =
            (count - 1) * kBlock + static_cast<std::size_t>(__builtin_ctz(lineFeeds));
        const std::size_t length = lineLength > 0 && in[lineLength - 1] == '\r' ? lineLength - 1 : lineLength;
        if (pass.Refuses(v, count, length)) {
            if (refusedCount == run.refusedRoom) break;
            run.refused[refusedCount++] = run.firstIndex + texts;
            out = pass.WriteRefusal(in, length, out);
        } else {
            out = pass.WriteResult(v, count, length, out);
        }
        in += lineLength + 1;
        ++texts;
    }
    run.state.in = in;
    run.state.out = out;
    run.state.texts = texts;
    run.state.refused = refusedCount;
}

struct WindowedEncoding {
    Set writable;
    Map seconds;
    __m256i escape;
    char schemeID;

    QZT38_AVX2 QZT38_INLINE bool Refuses(const __m256i* v, std::size_t count, std::size_t length) const {
        std::uint32_t unwritable = 0;
        for (std::size_t k = 0; k < count; ++k)
            unwritable |= ~Members(writable, Split(v[k])) & LanesOf(k, length);
        return unwritable != 0;
    }
    QZT38_AVX2 QZT38_INLINE char* WriteRefusal(const char*, std::size_t, char* out) const {
        return WriteInvalidLine(out);
    }
    QZT38_AVX2 QZT38_INLINE char* WriteResult(const __m256i* v, std::size_t count, std::size_t length,
                                              char* out) const {
        out[0] = schemeID;
        char* end = WriteBodyOf(seconds, escape, v[0], LanesOf(0, length), out + 1);
        for (std::size_t k = 1; k < count && LanesOf(k, length) != 0; ++k)
            end = WriteBodyOf(seconds, escape, v[k], LanesOf(k, length), end);
        end[0] = schemeID;
        end[1] = '\n';
        return end + 2;
    }
};

QZT38_AVX2 TextRun EncodeTexts(const EncodeTable& table, char schemeID, const char* in, const char* inEnd,
                               char* out, char* outEnd, std::size_t firstIndex, std::size_t* refused,
                               std::size_t refusedRoom) {
    Run run{{in, out, 0, 0, 0}, inEnd, outEnd, firstIndex, refused, refusedRoom};
    if (!table.vector) return run.state;
    const bool oneVectorTexts = Paths().oneVectorTexts.load(std::memory_order_relaxed);
    const Encoder encoder(table);
    while (run.state.in < inEnd) {
        if (oneVectorTexts) {
            const WindowedEncoding pass{LoadSet(table.writable), LoadMap(table.seconds), Splat(table.escChar),
                                        schemeID};
            WindowedTexts(pass, run);
            if (run.state.in == inEnd) break;
        }
        if (!run.Fits(0)) break;
        const NextText text = FindText(run.state.in, inEnd, oneVectorTexts);
        bool valid = true;
        if (!EncodeText(encoder, schemeID, run.state.in, text, run, 0, valid)) break;
        run.Done(text);
    }
    return run.state;
}

// Decodes one text into the run: the original and an LF, or the
// unacceptable-input text. False when the run must stop first; `size` is
// then unchanged, otherwise the original's size.
QZT38_AVX2 QZT38_INLINE bool DecodeText(const Decoder& decoder, const char* in, std::size_t length,
                                        __m256i first, bool inOneVector, Run& run, std::size_t extraRoom,
                                        bool& valid, char*& original, std::size_t& size) {
    const char* const body = in + 1;
    const std::size_t bodyLength = length > 2 ? length - 2 : 0;
    if (inOneVector) {
        if (!run.Fits(kBlock + 1 + extraRoom)) return false;
        // The body: lanes 1 to length - 2.
        const std::uint32_t inBody = length > 2 ? LanesBelow(length - 1) & ~1u : 0;
        // Decoder::Faults spelt out without its carry: through it, the check
        // pass that inlines this ran 2-11% slower on texts of 32 bytes and up.
        const Nibbles nibbles = Split(first);
        const std::uint32_t escapes = Bits(_mm256_cmpeq_epi8(first, decoder.escape)) & inBody;
        const std::uint32_t afterEscape = escapes << 1;
        // An sEscChar ends the body when the byte after it is not in the body.
        const std::uint32_t faults = (~Members(decoder.acceptable, nibbles) & inBody) |
                                     (afterEscape & ~(Members(decoder.closesPair, nibbles) & inBody));
        valid = length > 0 && faults == 0;
        if (valid) {
            const __m256i before = Decoder::Before(decoder.Framed(first), decoder.NoEscape());
            original = run.state.out;
            char* const end = decoder.Write(first, before, inBody, original);
            size = static_cast<std::size_t>(end - original);
            // The frame byte in lane 0 is not kept: move the original down.
            *end = '\n';
            run.state.out = end + 1;
            return true;
        }
    } else {
        const ScanResult scan = decoder.Scan(body, bodyLength, run.inEnd);
        valid = length > 0 && scan.valid;
        if (valid) {
            const std::size_t originalSize = bodyLength - scan.escapes;
            if (!run.Fits(originalSize + 1 + extraRoom)) return false;
            original = run.state.out;
            char* const end = decoder.WriteAll(body, bodyLength, run.inEnd, original, run.outEnd);
            size = originalSize;
            *end = '\n';
            run.state.out = end + 1;
            return true;
        }
    }
    if (!run.CanRefuse() || !run.Fits(0)) return false;
    run.Refuse();
    run.state.out = WriteUnacceptableLine(in, length, run.state.out);
    return true;
}

struct WindowedDecoding {
    Decoder decoder;

    // The lanes of vector k that the body, bytes 1 to length - 2, takes.
    static std::uint32_t BodyLanes(std::size_t k, std::size_t length) {
        if (length < 3) return 0;
        const std::uint32_t lanes = LanesOf(k, length - 1);
        return k == 0 ? lanes & ~std::uint32_t{1} : lanes;
    }

    // A body that ends in sEscChar at a vector's last lane faults in the
    // next vector's lane 0, outside the body: the frame byte lies there.
    QZT38_AVX2 QZT38_INLINE bool Refuses(const __m256i* v, std::size_t count, std::size_t length) const {
        std::uint32_t carry = 0;
        std::uint32_t escBits = 0;
        std::uint32_t faults = 0;
        for (std::size_t k = 0; k < count; ++k)
            faults |= decoder.Faults(v[k], BodyLanes(k, length), carry, escBits);
        return length == 0 || faults != 0;
    }
    QZT38_AVX2 QZT38_INLINE char* WriteRefusal(const char* text, std::size_t length, char* out) const {
        return WriteUnacceptableLine(text, length, out);
    }
    QZT38_AVX2 QZT38_INLINE char* WriteResult(const __m256i* v, std::size_t count, std::size_t length,
                                              char* out) const {
        __m256i previous = decoder.Framed(v[0]);
        char* end =
            decoder.Write(v[0], Decoder::Before(previous, decoder.NoEscape()), BodyLanes(0, length), out);
        for (std::size_t k = 1; k < count && BodyLanes(k, length) != 0; ++k) {
            end = decoder.Write(v[k], Decoder::Before(v[k], previous), BodyLanes(k, length), end);
            previous = v[k];
        }
        *end = '\n';
        return end + 1;
    }
};

QZT38_AVX2 TextRun DecodeTexts(const DecodeTable& table, const char* in, const char* inEnd, char* out,
                               char* outEnd, std::size_t firstIndex, std::size_t* refused,
                               std::size_t refusedRoom) {
    Run run{{in, out, 0, 0, 0}, inEnd, outEnd, firstIndex, refused, refusedRoom};
    if (!table.vector) return run.state;
    const bool oneVectorTexts = Paths().oneVectorTexts.load(std::memory_order_relaxed);
    const Decoder decoder(table);
    while (run.state.in < inEnd) {
        if (oneVectorTexts) {
            const WindowedDecoding pass{Decoder(table)};
            WindowedTexts(pass, run);
            if (run.state.in == inEnd) break;
        }
        if (!run.Fits(0)) break;
        const NextText text = FindText(run.state.in, inEnd, oneVectorTexts);
        bool valid = true;
        char* original = nullptr;
        std::size_t size = 0;
        if (!DecodeText(decoder, run.state.in, text.length, text.first, text.inOneVector, run, 0, valid,
                        original, size)) {
            break;
        }
        run.Done(text);
    }
    return run.state;
}

// Texts a check run encodes before it decodes them again: by then the
// encodings' stores have reached the cache, and reading them back does not
// wait for each one.
constexpr std::size_t kCheckGroup = 32;

QZT38_AVX2 TextRun CheckTexts(const EncodeTable& encoding, const DecodeTable& decoding, char schemeID,
                              const char* in, const char* inEnd, char* out, char* outEnd,
                              std::size_t firstIndex, std::size_t* refused, std::size_t refusedRoom) {
    Run run{{in, out, 0, 0, 0}, inEnd, outEnd, firstIndex, refused, refusedRoom};
    if (!encoding.vector || !decoding.vector) return run.state;
    const Encoder encoder(encoding);
    const Decoder decoder(decoding);
    const bool oneVectorTexts = Paths().oneVectorTexts.load(std::memory_order_relaxed);
    struct Checked {
        const char* input;
        std::size_t length;
        const char* encoded;  // nullptr when the encoder refused the text
        std::size_t encodedLength;
    };
    Checked group[kCheckGroup];
    bool stopped = false;
    while (run.state.in < inEnd && !stopped) {
        // Every text of the group may fail, and its failure must find room.
        const std::size_t most = std::min(kCheckGroup, refusedRoom - run.state.refused);
        if (most == 0) break;
        // Encode the group, keeping room after the encodings for the
        // originals, decoded one after another.
        std::size_t count = 0;
        std::size_t decodedRoom = kBlock;
        const TextRun start = run.state;
        const char* next = run.state.in;
        while (count < most && next < inEnd) {
            const NextText text = FindText(next, inEnd, oneVectorTexts);
            char* const encoded = run.state.out;
            bool valid = true;
            if (!EncodeText(encoder, schemeID, next, text, run, decodedRoom + text.length, valid, false)) {
                stopped = true;
                break;
            }
            group[count++] = {next, text.length, valid ? encoded : nullptr,
                              static_cast<std::size_t>(run.state.out - encoded) - 1};
            decodedRoom += text.length;
            next = text.next;
        }
        // Decode each encoding after the group's: the texts' bytes, plus
        // each decoding's stores past its end, fit in decodedRoom.
        char* decoded = run.state.out;
        std::size_t sizes[kCheckGroup];
        bool accepted[kCheckGroup];
        Run decodeRun{{nullptr, decoded, 0, 0, 0}, outEnd, outEnd, 0, nullptr, 0};
        for (std::size_t k = 0; k < count; ++k) {
            accepted[k] = false;
            sizes[k] = 0;
            if (group[k].encoded == nullptr) continue;
            const std::size_t length = group[k].encodedLength;
            const bool oneVector = length < kBlock && oneVectorTexts;
            const __m256i first = oneVector ? Load(group[k].encoded) : _mm256_setzero_si256();
            char* original = nullptr;
            const bool decodedOne = DecodeText(decoder, group[k].encoded, length, first, oneVector, decodeRun,
                                               0, accepted[k], original, sizes[k]);
            accepted[k] = accepted[k] && decodedOne;
            // Without its LF: the next original follows at once.
            if (accepted[k]) decodeRun.state.out = original + sizes[k];
        }
        // Compare, and record the failures in order.
        const char* original = decoded;
        run.state.texts = start.texts;
        for (std::size_t k = 0; k < count; ++k) {
            const bool same = accepted[k] && sizes[k] == group[k].length &&
                              std::memcmp(original, group[k].input, sizes[k]) == 0;
            if (accepted[k]) original += sizes[k];
            if (!same) run.Refuse();
            ++run.state.texts;
        }
        run.state.in = next;
    }
    return run.state;
}

constexpr Kernels kAvx2{
    .scanInput = ScanInput,
    .writeBody = WriteBody,
    .scanBody = ScanBody,
    .writeOriginal = WriteOriginal,
    .encodeTexts = EncodeTexts,
    .decodeTexts = DecodeTexts,
    .checkTexts = CheckTexts,
    .layOutEncoding = LayOutEncoding,
    .layOutDecoding = LayOutDecoding,
    .encodingFromBytes = VectorEncodingFromBytes,
    .decodingFromBytes = VectorDecodingFromBytes,
};

}  // namespace

const Kernels& Avx2Kernels() {
    return kAvx2;
}

}  // namespace qzt38::internal

#endif
