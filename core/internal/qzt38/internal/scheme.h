// The constants of a scheme, and the two conversions on constants other
// than the shipped ones. Nothing here is for library users: the shipped
// scheme is fixed, and other constants exist so that the set-up and the
// consistency guard can be exercised.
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

// EncodeToLessAmbig and DecodeFromLessAmbig on other constants.
[[nodiscard]] std::string EncodeToLessAmbigUsing(const SchemeConstants& constants, std::string_view input);
[[nodiscard]] std::string DecodeFromLessAmbigUsing(const SchemeConstants& constants, std::string_view text);

}  // namespace qzt38::internal
