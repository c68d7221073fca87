// Where the characters of a UTF-8 text lie, for decoding a text read by
// character: a character is a valid UTF-8 sequence, any other byte one of
// its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace qzt38::internal {

// The size of the valid UTF-8 sequence that starts `text`, 0 when there is
// none (a stray continuation byte, an overlong form, a surrogate, a code
// point above U+10FFFF, or a sequence cut short).
[[nodiscard]] std::size_t Utf8SequenceAt(std::string_view text) noexcept;

// The size of the last character: the valid sequence that ends the text, or
// its last byte alone; 0 for the empty text.
[[nodiscard]] std::size_t Utf8LastCharacterSize(std::string_view text) noexcept;

}  // namespace qzt38::internal
