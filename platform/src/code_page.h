// The layer's 8-bit strings and a toolkit's UTF-16 texts: every character is
// one byte of the Western Windows code page (1252), both ways. Nothing here
// depends on a toolkit, so that every back end shares the one table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qzt38::vcl::code_page {

// The character of one byte. The five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, so that every byte string survives a round trip.
char16_t CharacterOf(unsigned char byte);

// The byte of one UTF-16 unit; "?" for a unit the code page cannot hold.
char ByteOf(char16_t unit);

// What a character that the code page cannot hold becomes.
inline constexpr char kUnmappable = '?';

// Writes the character of each byte to `out`, which has room for
// bytes.size() units of a 16-bit type (char16_t, or wchar_t on Windows).
template <class Unit>
void FromCodePage(std::string_view bytes, Unit* out) {
    for (const char byte : bytes) *out++ = static_cast<Unit>(CharacterOf(static_cast<unsigned char>(byte)));
}

// Each character becomes one byte; a character the code page cannot hold,
// one beyond the BMP (a surrogate pair) included, becomes "?".
template <class Unit>
std::string ToCodePage(const Unit* units, std::size_t size) {
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const auto unit = static_cast<char16_t>(units[i]);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const auto next = i + 1 < size ? static_cast<char16_t>(units[i + 1]) : char16_t{0};
        if (high && next >= 0xDC00 && next <= 0xDFFF) ++i;  // a pair is one character
        bytes.push_back(ByteOf(unit));                      // "?" for any surrogate
    }
    return bytes;
}

}  // namespace qzt38::vcl::code_page
