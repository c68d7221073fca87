// The layer's strings and the Win32 API's wide (UTF-16) texts: one character
// is one byte of the Western code page (1252), by the layer's own table, so
// that nothing depends on the system's code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "qzt38/vcl/types.h"

namespace qzt38::vcl::win32 {

std::wstring WideOf(const String& text);
// A character the code page cannot hold, one beyond the BMP included, is "?".
String LayerOf(std::wstring_view text);

// File names and other texts of the system in UTF-8, both ways.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);

// The text of a window or control, whole.
std::wstring TextOf(HWND window);

// Everything before the first CR or LF of `text`; a tab stays.
std::wstring FirstLineOf(std::wstring_view text);

}  // namespace qzt38::vcl::win32
