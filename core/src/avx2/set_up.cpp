#include "../vector_kernels.h"

#if QZT38_AVX2_KERNELS

#include "byte_classes.h"
#include "set_up.h"

QZT38_AVX2_BEGIN

namespace qzt38::internal::avx2 {
namespace {

// ---------------------------------------------------------------- bit maps

// A set of the byte values 0 to 127 as a bit map: bit v for the byte v.
using BitMap = HalfVector;

// The bit map of the first `count` bytes of v, all of them below 128. A
// byte sets bit v - 32w of word w by a variable shift, which yields 0 for
// every other word.
QZT38_INLINE BitMap BitMapOf(Vector v, std::size_t count) {
    const __m256i iota = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    // Lanes past `count` become 255, which sets no bit.
    const __m256i counted = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(count)), iota);
    const __m256i bytes = _mm256_blendv_epi8(_mm256_set1_epi8(-1), v.bits, counted);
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
    const Vector all{_mm256_or_si256(_mm256_unpacklo_epi64(w01, w23), _mm256_unpackhi_epi64(w01, w23))};
    return all.Low() | all.High();
}

QZT38_INLINE BitMap BitOf(char c) {
    const unsigned b = static_cast<unsigned char>(c);
    const __m128i words = _mm_setr_epi32(0, 32, 64, 96);
    return {_mm_sllv_epi32(_mm_set1_epi32(1), _mm_sub_epi32(_mm_set1_epi32(static_cast<int>(b)), words))};
}

QZT38_INLINE int CountBits(BitMap map) {
    return __builtin_popcountll(static_cast<unsigned long long>(_mm_cvtsi128_si64(map.bits))) +
           __builtin_popcountll(static_cast<unsigned long long>(_mm_extract_epi64(map.bits, 1)));
}

// The set rows of a bit map: byte 2h of the map holds the low half of row
// h, byte 2h + 1 its high half.
QZT38_INLINE HalfVector LowRows(BitMap map) {
    return map.Shuffle(
        {_mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -128, -128, -128, -128, -128, -128, -128, -128)});
}

QZT38_INLINE HalfVector HighRows(BitMap map) {
    return map.Shuffle(
        {_mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, -128, -128, -128, -128, -128, -128, -128, -128)});
}

QZT38_INLINE void StoreSet(BitMap map, VectorByteSet& set) {
    LowRows(map).StoreAligned(set.low.data());
    HighRows(map).StoreAligned(set.high.data());
}

QZT38_INLINE ByteSet SetOf(BitMap map) {
    return {Vector::BothHalves(LowRows(map)), Vector::BothHalves(HighRows(map))};
}

// The lowest and the highest row of 16 byte values that a bit map touches;
// false when it is empty.
QZT38_INLINE bool RowsOf(BitMap map, int& first, int& rows) {
    const unsigned empty =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(map.bits, _mm_setzero_si128())));
    const unsigned used = ~empty & 0xFFFFu;
    if (used == 0) return false;
    first = __builtin_ctz(used) / 2;
    rows = (31 - __builtin_clz(used)) / 2 - first + 1;
    return true;
}

// Lays out the map b -> image[b] over the rows from `first` to `first` +
// `rows` - 1 of a 128-byte image.
QZT38_INLINE void StoreMap(const std::uint8_t* image, int first, int rows, VectorByteMap& map) {
    map.first = static_cast<std::uint8_t>(first);
    map.rows = static_cast<std::uint8_t>(rows);
    HalfVector before = HalfVector::Zero();
    for (int k = 0; k < rows; ++k) {
        const HalfVector row = HalfVector::Load(image + 16 * (first + k));
        (row ^ before).StoreAligned(map.delta[static_cast<std::size_t>(k)].data());
        before = row;
    }
}

// ---------------------------------------------------------------- the sets

// Up to 64 bytes of a string as two vectors, the lanes past its end 0.
struct TwoVectors {
    Vector first;
    Vector second;
    std::uint64_t lanes;
};

QZT38_INLINE TwoVectors LoadTwo(std::string_view s) {
    constexpr std::size_t kLanes = Vector::kLanes;
    const std::size_t n = s.size();
    const Vector first = n >= kLanes ? Vector::Load(s.data()) : Vector::LoadPart(s.data(), n);
    const Vector second = n >= 2 * kLanes ? Vector::Load(s.data() + kLanes)
                          : n > kLanes    ? Vector::LoadPart(s.data() + kLanes, n - kLanes)
                                          : Vector::Zero();
    const std::uint64_t lanes = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    return {first, second, lanes};
}

// The scheme set-up on vectors: sEscapable and sAlphaNum as bit maps, and
// where sAllowed's characters lie in sAlphaNum.
struct AsciiSets {
    BitMap escapable;
    BitMap alphaNum;
    std::uint64_t allowedAt;  // bit i: sAlphaNum's character i is in sAllowed
    std::size_t escapableSize;
};

// False where the scheme does not suit the vector set-up (see set_up.h).
QZT38_INLINE bool DeriveAsciiSets(const SchemeConstants& constants, AsciiSets& sets) {
    constexpr std::size_t kLanes = Vector::kLanes;
    const std::string_view notAllowed = constants.notAllowed;
    const std::string_view alphaNum = constants.alphaNum;
    if (notAllowed.size() >= kLanes || alphaNum.size() > 2 * kLanes) return false;
    const Vector ambiguous =
        notAllowed.empty() ? Vector::Zero() : Vector::LoadPart(notAllowed.data(), notAllowed.size());
    const TwoVectors pool = LoadTwo(alphaNum);
    // Lanes past the ends hold 0, so any top bit is a character above 127.
    const bool ascii = (ambiguous | pool.first | pool.second).TopBits() == 0 &&
                       static_cast<unsigned char>(constants.escChar) < 128;
    if (!ascii) return false;

    sets.escapableSize = notAllowed.size() + 1;
    sets.escapable = BitMapOf(ambiguous, notAllowed.size()) | BitOf(constants.escChar);
    // A character twice in sEscapable leaves fewer bits than characters:
    // sEscChar in sNotAllowed, the scheme that the consistency guard of the
    // byte tables' set-up reports, goes to them this way.
    if (static_cast<std::size_t>(CountBits(sets.escapable)) != sets.escapableSize) return false;
    sets.alphaNum = BitMapOf(pool.first, alphaNum.size()) |
                    BitMapOf(pool.second, alphaNum.size() > kLanes ? alphaNum.size() - kLanes : 0);
    if (static_cast<std::size_t>(CountBits(sets.alphaNum)) != alphaNum.size()) return false;

    // sAllowed: the characters of sAlphaNum that are not escapable.
    const ByteSet escapable = SetOf(sets.escapable);
    const std::uint64_t escapableAt =
        escapable.Members(Split(pool.first)) | (std::uint64_t{escapable.Members(Split(pool.second))} << 32);
    sets.allowedAt = ~escapableAt & pool.lanes;
    return static_cast<std::size_t>(__builtin_popcountll(sets.allowedAt)) >= sets.escapableSize;
}

// Calls onPair(escapable, safe) for each position n of sEscapable with the
// character at position n of sAllowed.
template <typename OnPair>
void ForEachPair(const SchemeConstants& constants, const AsciiSets& sets, OnPair onPair) {
    std::uint64_t allowedAt = sets.allowedAt;
    for (std::size_t n = 0; n < sets.escapableSize; ++n) {
        const char safe = constants.alphaNum[static_cast<std::size_t>(__builtin_ctzll(allowedAt))];
        allowedAt &= allowedAt - 1;
        onPair(n == 0 ? constants.escChar : constants.notAllowed[n - 1], safe);
    }
}

// A map's image of the 128 byte values, all 0 at first.
struct MapImage {
    alignas(32) std::uint8_t bytes[128];

    MapImage() {
        for (std::size_t i = 0; i < sizeof bytes; i += Vector::kLanes) Vector::Zero().StoreAligned(bytes + i);
    }
};

}  // namespace

bool LayOutEncoding(const SchemeConstants& constants, EncodeTable& table) {
    AsciiSets sets;
    if (!DeriveAsciiSets(constants, sets)) return false;
    MapImage image;
    bool zeroSafe = false;
    ForEachPair(constants, sets, [&](char escapable, char safe) {
        image.bytes[Byte(escapable)] = Byte(safe);
        zeroSafe |= safe == '\0';
    });
    // A safe character 0 would not tell escaped bytes from plain ones.
    if (zeroSafe) return false;
    const BitMap writable = sets.alphaNum | sets.escapable;
    int first = 0;
    int rows = 0;
    RowsOf(writable, first, rows);
    StoreSet(writable, table.writable);
    StoreSet(sets.escapable, table.escaped);
    StoreMap(image.bytes, first, rows, table.seconds);
    table.escChar = constants.escChar;
    table.zeroSecond = false;
    return true;
}

bool LayOutDecoding(const SchemeConstants& constants, DecodeTable& table) {
    AsciiSets sets;
    if (!DeriveAsciiSets(constants, sets)) return false;
    MapImage image;
    // The safe characters, kept in registers.
    std::uint64_t closesLow = 0;
    std::uint64_t closesHigh = 0;
    ForEachPair(constants, sets, [&](char escapable, char safe) {
        image.bytes[Byte(safe)] = Byte(escapable);
        const std::uint64_t bit = std::uint64_t{1} << (Byte(safe) % 64);
        closesLow |= Byte(safe) < 64 ? bit : 0;
        closesHigh |= Byte(safe) < 64 ? 0 : bit;
    });
    const BitMap closesPair = HalfVector::OfWords(closesLow, closesHigh);
    int first = 0;
    int rows = 0;
    RowsOf(closesPair, first, rows);
    StoreSet(AndNot(sets.escapable, sets.alphaNum) | BitOf(constants.escChar), table.acceptable);
    StoreSet(closesPair, table.closesPair);
    StoreMap(image.bytes, first, rows, table.originals);
    table.escChar = constants.escChar;
    return true;
}

}  // namespace qzt38::internal::avx2

QZT38_AVX2_END

#endif
