// The two conversions between a string and its less-ambiguous text.
//
//   EncodeToLessAmbig("Hello")        == "pHex9x9x6p"
//   DecodeFromLessAmbig("pHex9x9x6p") == "Hello"
//
// Strings are 8-bit, compared byte for byte. Neither conversion throws or
// returns an error code: bad input is reported in the returned text itself.
#pragma once

#include <string>
#include <string_view>

#include "qzt38/coding_scheme.h"

namespace qzt38 {

// What EncodeToLessAmbig returns for input with a character outside the scheme.
inline constexpr std::string_view kInvalidInputText =
    "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p";

// What DecodeFromLessAmbig returns, followed by the text's first character (its
// scheme ID), for a text whose body the scheme does not accept.
inline constexpr std::string_view kUnacceptableInputPrefix =
    "Sorry... characters in input are unacceptable to coding scheme in use, "
    "code scheme ID: ";

// The less-ambiguous text of `input`, or kInvalidInputText.
std::string EncodeToLessAmbig(std::string input);

// The string that `text` stands for, or the unacceptable-input text.
std::string DecodeFromLessAmbig(std::string text);

// The same conversions on other scheme constants. The shipped scheme is fixed;
// these exist so that a broken scheme can be exercised.
std::string EncodeToLessAmbigUsing(const SchemeConstants& constants, std::string_view input);
std::string DecodeFromLessAmbigUsing(const SchemeConstants& constants, std::string_view text);

}  // namespace qzt38
