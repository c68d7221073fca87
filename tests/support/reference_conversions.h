// The two conversions done the slow, obvious way: the scheme's sets are
// derived as strings on every call, and every character is looked up by
// searching them, one character after another. Nothing here shares code or
// constants with the core, so the tests can hold the core's tables and
// vector passes to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qzt38::reference {

// The less-ambiguous text of `input`: when every character is in sAllowed or
// sEscapable, sSchemeID, then each character as itself or as its escape
// pair, then sSchemeID; otherwise the invalid-input text.
std::string Encode(std::string_view input);

// The original of `text`: its body (all but the first and the last
// character) read unit by unit; the unacceptable-input text naming the first
// character when the body holds anything but sAllowed and escape pairs that
// stand for a character, and for the empty text.
std::string Decode(std::string_view text);

// The texts of a block as the batch calls and the filter cut them: each ends
// at an LF, a CR right before the LF belonging to the line end; the last may
// lack a line end.
std::vector<std::string_view> TextsOf(std::string_view block);

}  // namespace qzt38::reference
