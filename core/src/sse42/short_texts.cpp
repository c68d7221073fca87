#include "qzt38/internal/short_texts.h"

#if QZT38_SSE42_SHORT_TEXTS

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__clang__)
// One string literal: _Pragma takes no concatenation.
// clang-format off
#define QZT38_SSE42_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"sse4.2,popcnt,bmi,bmi2\"))), apply_to = function)")
// clang-format on
#define QZT38_SSE42_END _Pragma("clang attribute pop")
#else
#define QZT38_SSE42_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"sse4.2,popcnt,bmi,bmi2\")")
#define QZT38_SSE42_END _Pragma("GCC pop_options")
#endif

QZT38_SSE42_BEGIN

namespace qzt38::internal {
namespace {

// The string compares take explicit lengths (the implicit ones stop at NUL,
// which is a byte like any other here) and the bytes as unsigned.
constexpr int kAnyOf = _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY | _SIDD_BIT_MASK;
constexpr std::size_t kLane = 16;
// The longest sets taken, in vectors; longer ones take the long way.
constexpr std::size_t kAlphaNumVectors = 8;
constexpr std::size_t kNotAllowedVectors = 4;
constexpr std::size_t kMostPairs = kNotAllowedVectors * kLane + 1;
constexpr int kPairsByByte = 6;

std::uint64_t LowBits(std::size_t n) {
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

std::size_t Min(std::size_t a, std::size_t b) {
    return a < b ? a : b;
}

// Up to 16 bytes from p, of which the first n count; the lanes past them
// are 0. Fewer than 16 are put together from loads that overlap within
// them, so that nothing past them is read.
__m128i LoadUpTo16(const char* p, std::size_t n) {
    if (n >= kLane) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (n >= 8) {
        std::memcpy(&low, p, 8);
        if (n > 8) {
            std::memcpy(&high, p + n - 8, 8);
            high >>= 8 * (kLane - n);
        }
    } else if (n >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        low = first | (std::uint64_t{last} << (8 * (n - 4)));
    } else {
        for (std::size_t i = 0; i < n; ++i) low |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// A set of characters as the string compares take it, 16 at a time.
struct CharSet {
    __m128i parts[kAlphaNumVectors];
    int sizes[kAlphaNumVectors];
    std::size_t count = 0;

    CharSet(std::string_view chars) {
        for (std::size_t at = 0; at < chars.size(); at += kLane) {
            const std::size_t part = Min(chars.size() - at, kLane);
            parts[count] = LoadUpTo16(chars.data() + at, part);
            sizes[count++] = static_cast<int>(part);
        }
    }

    // Which of the first n bytes of v are in the set.
    unsigned MembersOf(__m128i v, std::size_t n) const {
        unsigned members = 0;
        for (std::size_t i = 0; i < count; ++i)
            members |= static_cast<unsigned>(
                _mm_cvtsi128_si32(_mm_cmpestrm(parts[i], sizes[i], v, static_cast<int>(n), kAnyOf)));
        return members;
    }
};

// What a call asks of the constants, worked out as the text needs it.
class Scheme {
  public:
    explicit Scheme(const SchemeConstants& constants)
        : constants_(constants),
          escChar_(_mm_set1_epi8(constants.escChar)),
          notAllowed_(constants.notAllowed),
          alphaNum_(constants.alphaNum) {}

    // Whether these passes take the scheme: not the broken one, whose
    // set-up reports it, and none whose sets are longer than they hold.
    static bool Takes(const SchemeConstants& constants) {
        return constants.alphaNum.size() <= kAlphaNumVectors * kLane &&
               constants.notAllowed.size() <= kNotAllowedVectors * kLane &&
               constants.notAllowed.find(constants.escChar) == std::string_view::npos;
    }

    // Bit i tells whether byte i of v, of which n count, is sEscChar; is
    // escapable (sEscChar or in sNotAllowed); is in sAllowed (in sAlphaNum
    // and not escapable).
    unsigned EscChars(__m128i v, std::size_t n) const {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escChar_))) &
               static_cast<unsigned>(LowBits(n));
    }
    unsigned Escapable(__m128i v, std::size_t n) const {
        return EscChars(v, n) | notAllowed_.MembersOf(v, n);
    }
    unsigned Allowed(__m128i v, std::size_t n, unsigned escapable) const {
        return alphaNum_.MembersOf(v, n) & ~escapable;
    }

    // The escape pairs: the character at rank k of sEscapable and its safe
    // character, the one at rank k of sAllowed, for each rank both have,
    // laid out 16 to a vector on the first pair a text holds.
    std::size_t Pairs() {
        if (!laidOut_) LayOutPairs();
        return pairs_;
    }
    __m128i Escapables(std::size_t group) const {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(escapables_ + group * kLane));
    }
    __m128i Safes(std::size_t group) const {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(safes_ + group * kLane));
    }

    // For an sAlphaNum of at most 64 characters and an sNotAllowed of at
    // most 16: the safe character of escapable byte b, or false.
    bool SafeOf(char b, bool isEscChar, char& safe) {
        if (!allowedLaidOut_) {
            allowedLaidOut_ = true;
            for (std::size_t i = 0; i < alphaNum_.count; ++i) {
                const auto part = static_cast<std::size_t>(alphaNum_.sizes[i]);
                const unsigned allowed =
                    ~Escapable(alphaNum_.parts[i], part) & static_cast<unsigned>(LowBits(part));
                allowed64_ |= std::uint64_t{allowed} << (i * kLane);
            }
        }
        std::size_t rank = 0;
        if (!isEscChar)
            rank = 1 + static_cast<std::size_t>(_mm_cmpestri(_mm_cvtsi32_si128(static_cast<unsigned char>(b)),
                                                             1, notAllowed_.parts[0], notAllowed_.sizes[0],
                                                             _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY));
        if (rank >= static_cast<std::size_t>(_mm_popcnt_u64(allowed64_))) return false;
        safe = constants_.alphaNum[_tzcnt_u64(_pdep_u64(std::uint64_t{1} << rank, allowed64_))];
        return true;
    }
    bool RanksByByte() const { return alphaNum_.count <= 4 && notAllowed_.count == 1; }

  private:
    void LayOutPairs() {
        laidOut_ = true;
        // sEscapable is sEscChar followed by sNotAllowed.
        escapables_[0] = constants_.escChar;
        for (std::size_t i = 0; i < notAllowed_.count; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(escapables_ + 1 + i * kLane), notAllowed_.parts[i]);
        const std::size_t escapableSize = constants_.notAllowed.size() + 1;
        for (std::size_t i = 0; i < alphaNum_.count && pairs_ < escapableSize; ++i) {
            const auto part = static_cast<std::size_t>(alphaNum_.sizes[i]);
            unsigned allowed = ~Escapable(alphaNum_.parts[i], part) & static_cast<unsigned>(LowBits(part));
            for (; allowed != 0 && pairs_ < escapableSize; allowed &= allowed - 1)
                safes_[pairs_++] = constants_.alphaNum[i * kLane + _tzcnt_u32(allowed)];
        }
    }

    const SchemeConstants& constants_;
    __m128i escChar_;
    CharSet notAllowed_;
    CharSet alphaNum_;
    bool laidOut_ = false;
    bool allowedLaidOut_ = false;
    std::uint64_t allowed64_ = 0;
    std::size_t pairs_ = 0;
    alignas(16) char escapables_[kMostPairs + kLane];
    alignas(16) char safes_[kMostPairs + kLane];
};

// For each byte of v, of which n count, that is a character of sEscapable,
// its safe character at `matched`, the lowest rank winning; which bytes were
// such a character.
unsigned MatchPairs(Scheme& scheme, __m128i v, std::size_t n, __m128i& matched) {
    __m128i result = _mm_setzero_si128();
    __m128i any = _mm_setzero_si128();
    const std::size_t pairs = scheme.Pairs();
    for (std::size_t group = (pairs + kLane - 1) / kLane; group-- > 0;) {
        const __m128i escapables = scheme.Escapables(group);
        const __m128i safes = scheme.Safes(group);
        const std::size_t lanes = Min(pairs - group * kLane, kLane);
        // Each rank's characters, spread over a vector, from the highest.
        __m128i lane = _mm_set1_epi8(static_cast<char>(lanes - 1));
        const __m128i one = _mm_set1_epi8(1);
        for (std::size_t i = 0; i < lanes; ++i) {
            const __m128i equal = _mm_cmpeq_epi8(v, _mm_shuffle_epi8(escapables, lane));
            result = _mm_blendv_epi8(result, _mm_shuffle_epi8(safes, lane), equal);
            any = _mm_or_si128(any, equal);
            lane = _mm_sub_epi8(lane, one);
        }
    }
    matched = result;
    return static_cast<unsigned>(_mm_movemask_epi8(any)) & static_cast<unsigned>(LowBits(n));
}

ShortOutcome EncodeBody(const SchemeConstants& constants, const char* in, std::size_t n, char* body,
                        std::size_t* size) {
    if (!Scheme::Takes(constants)) return ShortOutcome::kTakeLongWay;
    Scheme scheme(constants);
    // The safe character for each escapable byte, at its position.
    alignas(16) char seconds[kShortTextMost + kLane] = {};
    std::uint64_t escapable = 0;
    for (std::size_t at = 0; at < n; at += kLane) {
        const std::size_t part = Min(n - at, kLane);
        const __m128i v = LoadUpTo16(in + at, part);
        const unsigned escapes = scheme.Escapable(v, part);
        const unsigned allowed = scheme.Allowed(v, part, escapes);
        if ((allowed | escapes) != LowBits(part)) return ShortOutcome::kRefused;
        if (escapes == 0) continue;
        escapable |= std::uint64_t{escapes} << at;
        // A few pairs are looked up one by one; many, all ranks at once.
        if (scheme.RanksByByte() && _mm_popcnt_u32(escapes) <= kPairsByByte) {
            const unsigned escChars = scheme.EscChars(v, part);
            for (unsigned left = escapes; left != 0; left &= left - 1) {
                const unsigned i = _tzcnt_u32(left);
                if (!scheme.SafeOf(in[at + i], (escChars >> i & 1) != 0, seconds[at + i]))
                    return ShortOutcome::kRefused;
            }
            continue;
        }
        __m128i safes;
        const unsigned paired = MatchPairs(scheme, v, part, safes);
        // An escapable character left without a safe one cannot be written.
        if ((escapes & ~paired) != 0) return ShortOutcome::kRefused;
        _mm_store_si128(reinterpret_cast<__m128i*>(seconds + at), safes);
    }
    if (escapable == 0) {
        *size = n;
        return ShortOutcome::kUnchanged;
    }
    // Every byte writes two characters and advances by its width; a plain
    // byte's second is overwritten by the next one (or lies past the body).
    char* out = body;
    for (std::size_t i = 0; i < n; ++i) {
        const bool escaped = (escapable >> i & 1) != 0;
        out[0] = escaped ? constants.escChar : in[i];
        out[1] = seconds[i];
        out += escaped ? 2 : 1;
    }
    *size = static_cast<std::size_t>(out - body);
    return ShortOutcome::kConverted;
}

constexpr ShortTextKernels kSse42{.encodeBody = EncodeBody};

}  // namespace

const ShortTextKernels& Sse42ShortTexts() {
    return kSse42;
}

}  // namespace qzt38::internal

QZT38_SSE42_END

#endif
