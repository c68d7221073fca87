// The scheme set-up's steps, shared by everything that derives the sets:
// sEscapable, then sAllowed, then the consistency guard. The sets are visited
// in order rather than stored, so each caller keeps only what it needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qzt38/internal/scheme.h"

namespace qzt38::internal {

// Reports a broken scheme through the installed reaction and returns.
void ReportBrokenScheme();

// Calls onAlphaNum(c, allowed) for each character c of sAlphaNum in order,
// `allowed` telling whether c is kept in sAllowed; then onPair(escapable,
// safe) for each position n that sEscapable and sAllowed both have: the
// character at position n of sEscapable and its safe character, the one at
// position n of sAllowed. Then runs the consistency guard.
//
// The set-up runs in every call, and for a short text it is most of the
// cost: the walk over sAlphaNum therefore takes no branch that depends on
// the characters, since mispredicting them costs more than the walk itself.
template <typename OnAlphaNum, typename OnPair>
void DeriveSets(const SchemeConstants& constants, OnAlphaNum onAlphaNum, OnPair onPair) {
    // sEscapable is sEscChar followed by sNotAllowed. Its members are kept as
    // a bitmap of the 256 byte values in four words, and the positions in
    // sAlphaNum of the first characters of sAllowed as a bitmap too, all in
    // registers: stores into memory here, their addresses known late, hold
    // up every load after them.
    const std::size_t escapableSize = constants.notAllowed.size() + 1;
    auto escapableAt = [&constants](std::size_t n) {
        return n == 0 ? constants.escChar : constants.notAllowed[n - 1];
    };
    std::uint64_t escapable0 = 0, escapable1 = 0, escapable2 = 0, escapable3 = 0;
    auto mark = [&](char c) {
        const unsigned b = static_cast<unsigned char>(c);
        const std::uint64_t bit = std::uint64_t{1} << (b & 63u);
        escapable0 |= b < 64 ? bit : 0;
        escapable1 |= b - 64 < 64 ? bit : 0;
        escapable2 |= b - 128 < 64 ? bit : 0;
        escapable3 |= b >= 192 ? bit : 0;
    };
    auto isEscapable = [&](char c) {
        const unsigned b = static_cast<unsigned char>(c);
        const std::uint64_t word =
            b < 128 ? (b < 64 ? escapable0 : escapable1) : (b < 192 ? escapable2 : escapable3);
        return ((word >> (b & 63u)) & 1u) != 0;
    };
    // The consistency guard's test rides along: sEscChar in sNotAllowed.
    bool broken = false;
    mark(constants.escChar);
    for (char c : constants.notAllowed) {
        broken |= c == constants.escChar;
        mark(c);
    }

    // Where sAllowed's characters lie among the first 64 of sAlphaNum.
    constexpr std::size_t kFirst = 64;
    std::uint64_t allowedAt = 0;
    std::size_t allowedSize = 0;
    for (std::size_t i = 0; i < constants.alphaNum.size(); ++i) {
        const char c = constants.alphaNum[i];
        const bool allowed = !isEscapable(c);
        onAlphaNum(c, allowed);
        allowedAt |= i < kFirst ? std::uint64_t{allowed} << i : 0;
        allowedSize += allowed;
    }
    const std::size_t pairs = allowedSize < escapableSize ? allowedSize : escapableSize;
    std::size_t n = 0;
    for (; n < pairs && allowedAt != 0; ++n) {
        onPair(escapableAt(n), constants.alphaNum[static_cast<std::size_t>(__builtin_ctzll(allowedAt))]);
        allowedAt &= allowedAt - 1;
    }
    // Safe characters past the first 64 of sAlphaNum: only long pools get here.
    if (n < pairs) {
        std::size_t rank = 0;
        for (std::size_t i = 0; i < constants.alphaNum.size() && rank < pairs; ++i) {
            const char c = constants.alphaNum[i];
            if (isEscapable(c)) continue;
            if (i >= kFirst) onPair(escapableAt(rank), c);
            ++rank;
        }
    }
    if (broken) ReportBrokenScheme();
}

}  // namespace qzt38::internal
