#include "../vector_kernels.h"

#if QZT38_AVX2_KERNELS

#include "byte_classes.h"
#include "decoder.h"
#include "set_up.h"

QZT38_AVX2_BEGIN

namespace qzt38::internal::avx2 {
namespace {

// ---------------------------------------------------------------- bit maps

// A set of the byte values 0 to 127 as a bit map: bit v for the byte v.
using BitMap = HalfVector;

// The bit map of the first `count` bytes of `v`, all of them below 128,
// over both of its vectors. A byte sets bit v - 32w of word w by a variable
// shift, which yields 0 for every other word; one reduction serves all of
// the bytes.
QZT38_INLINE BitMap BitMapOf(Vector first, Vector second, std::size_t count) {
    const __m256i iota = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    // Lanes past `count` become 255, which sets no bit.
    const __m256i counted = _mm256_set1_epi8(static_cast<char>(count));
    const __m256i counted2 = _mm256_set1_epi8(static_cast<char>(count > 32 ? count - 32 : 0));
    const __m256i none = _mm256_set1_epi8(-1);
    const __m256i bytes[2] = {_mm256_blendv_epi8(none, first.bits, _mm256_cmpgt_epi8(counted, iota)),
                              _mm256_blendv_epi8(none, second.bits, _mm256_cmpgt_epi8(counted2, iota))};
    const __m256i one = _mm256_set1_epi32(1);
    __m256i words[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                        _mm256_setzero_si256()};
    for (std::size_t g = 0; g < 8 && 8 * g < count; ++g) {
        const __m256i vector = bytes[g / 4];
        const __m128i half = g % 4 < 2 ? _mm256_castsi256_si128(vector) : _mm256_extracti128_si256(vector, 1);
        const __m128i eight = g % 2 == 0 ? half : _mm_srli_si128(half, 8);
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

// The scheme set-up on vectors, everything that either direction's layout
// is made of: sEscapable and sAlphaNum as bit maps, where sAllowed's
// characters lie in sAlphaNum, and sAlphaNum itself, for encoding to pack
// the safe characters from.
struct AsciiSets {
    BitMap escapable;
    BitMap alphaNum;
    std::uint64_t allowedAt;  // bit i: sAlphaNum's character i is in sAllowed
    std::size_t escapableSize;
    alignas(32) char characters[64];  // sAlphaNum, the lanes past its end 0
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
    sets.escapable = BitMapOf(ambiguous, Vector::Zero(), notAllowed.size()) | BitOf(constants.escChar);
    // A character twice in sEscapable leaves fewer bits than characters:
    // sEscChar in sNotAllowed, the scheme that the consistency guard of the
    // byte tables' set-up reports, goes to them this way.
    if (static_cast<std::size_t>(CountBits(sets.escapable)) != sets.escapableSize) return false;
    sets.alphaNum = BitMapOf(pool.first, pool.second, alphaNum.size());
    if (static_cast<std::size_t>(CountBits(sets.alphaNum)) != alphaNum.size()) return false;

    // sAllowed: the characters of sAlphaNum that are not escapable.
    const ByteSet escapable = SetOf(sets.escapable);
    const std::uint64_t escapableAt =
        escapable.Members(Split(pool.first)) | (std::uint64_t{escapable.Members(Split(pool.second))} << 32);
    sets.allowedAt = ~escapableAt & pool.lanes;
    pool.first.StoreAligned(sets.characters);
    pool.second.StoreAligned(sets.characters + kLanes);
    return static_cast<std::size_t>(__builtin_popcountll(sets.allowedAt)) >= sets.escapableSize;
}

// The safe characters: sAllowed packed 8 characters at a time, as far as
// sEscapable reaches; safe[n] stands for character n of sEscapable.
struct SafeCharacters {
    // Each piece stores 8 bytes, up to 7 past the last one kept. Filled
    // first, since no compiler can tell that the pieces write every byte read.
    alignas(32) char safe[64 + 8]{};

    explicit SafeCharacters(const AsciiSets& sets) {
        std::size_t packed = 0;
        for (std::size_t g = 0; packed < sets.escapableSize; ++g) {
            const auto keep = static_cast<std::uint32_t>((sets.allowedAt >> (8 * g)) & 0xFF);
            Pack(HalfVector::LoadEight(sets.characters + 8 * g), keep, safe + packed);
            packed += static_cast<std::size_t>(__builtin_popcount(keep));
        }
    }
};

// Calls onPair(escapable, safe) for each position n of sEscapable with the
// character at position n of sAllowed, taken from the packed safe
// characters: for encoding, whose stores go where the constants say.
template <typename OnPair>
QZT38_INLINE void ForEachPair(const SchemeConstants& constants, const AsciiSets& sets, OnPair onPair) {
    const SafeCharacters packed(sets);
    onPair(constants.escChar, packed.safe[0]);
    for (std::size_t n = 1; n < sets.escapableSize; ++n) onPair(constants.notAllowed[n - 1], packed.safe[n]);
}

// The same, each safe character found in sAlphaNum on the way: for
// decoding, whose stores go where the safe characters say, so that the
// place of each is known sooner (through the packed ones the set-up took
// 10% longer).
template <typename OnPair>
QZT38_INLINE void ForEachPairFound(const SchemeConstants& constants, const AsciiSets& sets, OnPair onPair) {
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
    // A safe character 0 would not tell escaped bytes from plain ones; the
    // byte tables take any sAlphaNum that holds the byte 0.
    if ((_mm_cvtsi128_si32(sets.alphaNum.bits) & 1) != 0) return false;
    MapImage image;
    ForEachPair(constants, sets, [&](char escapable, char safeCharacter) {
        image.bytes[Byte(escapable)] = Byte(safeCharacter);
    });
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
    ForEachPairFound(constants, sets, [&](char escapable, char safe) {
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
