// The scheme set-up's steps, shared by everything that derives the sets:
// sEscapable, then sAllowed, then the consistency guard. The sets are visited
// in order rather than stored, so each caller keeps only what it needs.
#pragma once

#include <array>
#include <cstddef>

#include "qzt38/coding_scheme.h"

namespace qzt38::detail {

// Reports a broken scheme through the installed reaction and returns.
void RunConsistencyGuard(const SchemeConstants& constants);

// Calls onAllowed(c) for each character c of sAllowed in order, and
// onPair(escapable, safe) for each position n that sEscapable and sAllowed
// both have: the character at position n of sEscapable and its safe
// character, the one at position n of sAllowed. Then runs the guard.
template <typename OnAllowed, typename OnPair>
void DeriveSets(const SchemeConstants& constants, OnAllowed onAllowed, OnPair onPair) {
    // sEscapable is sEscChar followed by sNotAllowed.
    const std::size_t escapableSize = constants.notAllowed.size() + 1;
    auto escapableAt = [&constants](std::size_t n) {
        return n == 0 ? constants.escChar : constants.notAllowed[n - 1];
    };
    std::array<bool, 256> inEscapable{};
    for (std::size_t n = 0; n < escapableSize; ++n) {
        inEscapable[static_cast<unsigned char>(escapableAt(n))] = true;
    }
    std::size_t rank = 0;  // the position in sAllowed of the next character kept
    for (char c : constants.alphaNum) {
        if (inEscapable[static_cast<unsigned char>(c)]) continue;
        onAllowed(c);
        if (rank < escapableSize) onPair(escapableAt(rank), c);
        ++rank;
    }
    RunConsistencyGuard(constants);
}

}  // namespace qzt38::detail
