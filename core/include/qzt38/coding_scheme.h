// The coding scheme: which characters count as ambiguous, how each is escaped,
// and how a less-ambiguous text is framed.
#pragma once

#include <string>
#include <string_view>

namespace qzt38 {

// The fixed constants. There is no configuration: these are the scheme.
inline constexpr std::string_view sNotAllowed = "0oO1lLiI5sS2zZ";
inline constexpr std::string_view sEscChar = "x";
inline constexpr std::string_view sSchemeID = "p";
inline constexpr std::string_view sAlphaNum =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The four constants of a scheme. The shipped program only ever uses
// ShippedSchemeConstants(); other values exist so that the consistency guard
// and the set-up can be exercised.
struct SchemeConstants {
    std::string_view notAllowed;
    char escChar;
    char schemeID;
    std::string_view alphaNum;
};

constexpr SchemeConstants ShippedSchemeConstants() {
    return {sNotAllowed, sEscChar.front(), sSchemeID.front(), sAlphaNum};
}

// What the scheme set-up derives from the constants. It is made afresh at the
// start of every conversion; nothing of it is kept between calls.
struct CodingScheme {
    SchemeConstants constants;
    std::string sEscapable;  // sEscChar followed by sNotAllowed
    std::string sAllowed;    // the characters of sAlphaNum not in sEscapable
};

// The message that the consistency guard reports for a broken scheme.
inline constexpr std::string_view kImpossibleSchemeMessage =
    "You are attempting impossible coding scheme. sNotAllowed must not contain "
    "sEscChar. Program will shut down.";

// How a broken scheme is reported. The program installs its own reaction (the
// window shows a message box and asks the application to end); with none
// installed the message goes to standard error. The reaction returns, and the
// conversion that met the broken scheme still completes.
using BrokenSchemeReaction = void (*)(std::string_view message);

// Installs `reaction` (nullptr restores the default) and returns the previous one.
BrokenSchemeReaction SetBrokenSchemeReaction(BrokenSchemeReaction reaction);

// The scheme set-up: derives sEscapable and sAllowed, then runs the
// consistency guard, which reports a broken scheme and lets the caller go on.
CodingScheme SetUpScheme(const SchemeConstants& constants);

// True when `escChar` occurs in `notAllowed`: the scheme cannot work.
bool IsBrokenScheme(const SchemeConstants& constants);

}  // namespace qzt38
