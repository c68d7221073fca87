// The scheme's characters and the system's message texts, written out here
// as literals so that tests never take an expected text from the core under
// test.
#pragma once

#include <string>
#include <string_view>

namespace qzt38::texts {

inline constexpr std::string_view kAlphaNum =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kEscapable = "x0oO1lLiI5sS2zZ";
inline constexpr std::string_view kAllowed = "346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwy";
inline constexpr char kEscChar = 'x';
inline constexpr char kSchemeID = 'p';

// Every byte a well-formed body may hold: sAllowed and the escape character.
inline constexpr std::string_view kBodyBytes = "346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwyx";
// Bytes that make many escape pairs, valid ones and ones that stand for nothing.
inline constexpr std::string_view kDensePairs = "x3456789ABCDEFGHJKMKmnp";

inline constexpr std::string_view kInvalidInput =
    "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p";
inline constexpr std::string_view kUnacceptablePrefix =
    "Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: ";
inline constexpr std::string_view kImpossibleScheme =
    "You are attempting impossible coding scheme. sNotAllowed must not contain sEscChar. Program will shut "
    "down.";

// The unacceptable-input text naming `schemeID`.
inline std::string Unacceptable(std::string_view schemeID) {
    return std::string(kUnacceptablePrefix) + std::string(schemeID);
}

}  // namespace qzt38::texts
