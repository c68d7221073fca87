// The scheme set-up as every conversion runs it, shared by everything that
// derives the sets: sEscapable, then sAllowed, then the consistency guard.
// The sets are visited in order rather than stored, so each caller keeps
// only what it needs.
#pragma once

#include <array>
#include <cstddef>

#include "qzt38/internal/scheme.h"

namespace qzt38::internal {

// Reports a broken scheme through the installed reaction and returns.
void ReportBrokenScheme();

// Calls onAlphaNum(c, allowed) for each character c of sAlphaNum in order,
// `allowed` telling whether c is kept in sAllowed; then onPair(escapable,
// safe) for each position n that sEscapable and sAllowed both have: the
// character at position n of sEscapable and its safe character, the one at
// position n of sAllowed. Then runs the consistency guard.
template <typename OnAlphaNum, typename OnPair>
void DeriveSets(const SchemeConstants& constants, OnAlphaNum onAlphaNum, OnPair onPair) {
    // sEscapable is sEscChar followed by sNotAllowed.
    std::array<bool, 256> escapable{};
    auto isEscapable = [&escapable](char c) { return escapable[static_cast<unsigned char>(c)]; };
    escapable[static_cast<unsigned char>(constants.escChar)] = true;
    for (char c : constants.notAllowed) escapable[static_cast<unsigned char>(c)] = true;
    const std::size_t escapableSize = constants.notAllowed.size() + 1;

    for (char c : constants.alphaNum) onAlphaNum(c, !isEscapable(c));
    std::size_t rank = 0;
    for (char c : constants.alphaNum) {
        if (rank == escapableSize) break;
        if (isEscapable(c)) continue;
        onPair(rank == 0 ? constants.escChar : constants.notAllowed[rank - 1], c);
        ++rank;
    }
    // The consistency guard: sEscChar in sNotAllowed.
    if (constants.notAllowed.find(constants.escChar) != std::string_view::npos) ReportBrokenScheme();
}

}  // namespace qzt38::internal
