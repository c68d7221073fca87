// The layer's 8-bit strings and the toolkit's Unicode texts: every character
// is one byte of the Western Windows code page (1252), both ways.
#pragma once

#include <QString>
#include <string>

namespace qzt38::vcl::qt {

// Each byte becomes one character. The five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, so that every byte string survives a round trip.
QString FromCodePage(const std::string& bytes);

// Each character becomes one byte; a character the code page cannot hold,
// one beyond the BMP included, becomes "?".
std::string ToCodePage(const QString& text);

}  // namespace qzt38::vcl::qt
