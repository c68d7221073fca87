// The scheme as the core derives it from its constants, and the two
// conversions on constants other than the shipped ones. Nothing here is for
// library users: the shipped scheme is fixed, and other constants exist so
// that the set-up and the consistency guard can be exercised.
#pragma once

#include <string>
#include <string_view>

#include "qzt38/coding_scheme.h"

namespace qzt38::internal {

// The four constants of a scheme.
struct SchemeConstants {
    std::string_view notAllowed;
    char escChar;
    char schemeID;
    std::string_view alphaNum;
};

[[nodiscard]] constexpr SchemeConstants ShippedSchemeConstants() {
    return {sNotAllowed, sEscChar.front(), sSchemeID.front(), sAlphaNum};
}

// The sets that the scheme set-up derives, as strings of their own.
struct CodingScheme {
    char escChar = 0;
    char schemeID = 0;
    std::string sEscapable;  // sEscChar followed by sNotAllowed
    std::string sAllowed;    // the characters of sAlphaNum not in sEscapable
};

// The scheme set-up: derives sEscapable and sAllowed, then runs the
// consistency guard, which reports a broken scheme and lets the caller go on.
// The result owns its sets; it holds nothing of `constants`.
[[nodiscard]] CodingScheme SetUpScheme(const SchemeConstants& constants);

// True when `escChar` occurs in `notAllowed`: the scheme cannot work.
[[nodiscard]] bool IsBrokenScheme(const SchemeConstants& constants);

// EncodeToLessAmbig and DecodeFromLessAmbig on other constants.
[[nodiscard]] std::string EncodeToLessAmbigUsing(const SchemeConstants& constants, std::string_view input);
[[nodiscard]] std::string DecodeFromLessAmbigUsing(const SchemeConstants& constants, std::string_view text);

}  // namespace qzt38::internal
