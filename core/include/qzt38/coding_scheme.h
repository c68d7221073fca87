// The coding scheme: which characters count as ambiguous, how each is escaped,
// and how a less-ambiguous text is framed.
#pragma once

#include <string_view>

namespace qzt38 {

// The fixed constants. There is no configuration: these are the scheme.
inline constexpr std::string_view sNotAllowed = "0oO1lLiI5sS2zZ";
inline constexpr std::string_view sEscChar = "x";
inline constexpr std::string_view sSchemeID = "p";
inline constexpr std::string_view sAlphaNum =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The message that the consistency guard reports for a broken scheme.
inline constexpr std::string_view kImpossibleSchemeMessage =
    "You are attempting impossible coding scheme. sNotAllowed must not contain "
    "sEscChar. Program will shut down.";

// How a broken scheme is reported. Every conversion runs the scheme set-up
// and its consistency guard; when the guard finds the scheme broken it calls
// the installed reaction with kImpossibleSchemeMessage, then the conversion
// goes on and completes. With no reaction installed the message goes to
// standard error.
//
// The reaction runs on the thread that called the conversion, inside that
// call, and so may run on several threads at once; it must not throw (a
// throw ends the program). It may be replaced at any time, also while
// conversions run on other threads: each conversion's guard calls either the
// old or the new reaction, never a mix, and conversions that start after
// SetBrokenSchemeReaction has returned use the new one.
using BrokenSchemeReaction = void (*)(std::string_view message) noexcept;

// Installs `reaction` (nullptr restores the default) and returns the previous one.
BrokenSchemeReaction SetBrokenSchemeReaction(BrokenSchemeReaction reaction) noexcept;

}  // namespace qzt38
