/*
 * Derives a scheme's sets as strings of their own and reports a broken scheme through one
 * process-wide, replaceable reaction. SetUpScheme has DeriveSets walk the constants and keeps the
 * characters its callback marks as allowed. ReportBrokenScheme uses standard error while no
 * reaction is set.
 */
#include "qzt38/coding_scheme.h"

#include <atomic>
#include <cstdio>

#include "qzt38/internal/scheme.h"
#include "scheme_setup.h"

namespace qzt38 {
namespace {

void WriteToStandardError(std::string_view message) noexcept {
    // The view need not end in a zero byte, so its length goes along as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

std::atomic<BrokenSchemeReaction> gReaction{nullptr};

}  // namespace

// Returns the reaction it replaces, null if that was the default, so a caller can put it back;
// passing null restores the default.
BrokenSchemeReaction SetBrokenSchemeReaction(BrokenSchemeReaction reaction) noexcept {
    return gReaction.exchange(reaction);
}

}  // namespace qzt38

namespace qzt38::internal {

bool IsBrokenScheme(const SchemeConstants& constants) {
    return constants.notAllowed.find(constants.escChar) != std::string_view::npos;
}

CodingScheme SetUpScheme(const SchemeConstants& constants) {
    CodingScheme scheme;
    scheme.escChar = constants.escChar;
    scheme.schemeID = constants.schemeID;
    scheme.sEscapable.reserve(constants.notAllowed.size() + 1);
    scheme.sEscapable.push_back(constants.escChar);
    scheme.sEscapable.append(constants.notAllowed);
    DeriveSets(
        constants,
        [&scheme](char c, bool allowed) {
            if (allowed) scheme.sAllowed.push_back(c);
        },
        [](char, char) {});
    return scheme;
}

void ReportBrokenScheme() {
    // Loaded once, so the whole report goes to one reaction even while
    // another thread replaces it.
    const BrokenSchemeReaction reaction = gReaction.load();
    (reaction != nullptr ? reaction : WriteToStandardError)(kImpossibleSchemeMessage);
}

}  // namespace qzt38::internal
