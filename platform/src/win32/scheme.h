// The desktop's colour scheme as the Win32 back end draws it: system colours
// looked up each time they are drawn, and text colours under the layer's
// readability rule (colour/contrast.h).
#pragma once

#include <windows.h>

#include "colour/contrast.h"
#include "qzt38/vcl/types.h"

namespace qzt38::vcl::win32 {

// The face colour the design's hued colours were chosen against: the
// system's own button face, as Windows has it by default.
inline constexpr colour::Rgb kDesignFace{0xF0, 0xF0, 0xF0};

// A layer colour as drawn: an RGB value as it is (TColor and COLORREF agree,
// red in the lowest byte), a system colour as the scheme has it now.
COLORREF ColorRefOf(TColor color);
colour::Rgb RgbOf(COLORREF color);

// The colour a text in `wanted` is drawn in on `background`.
COLORREF TextColourFor(TColor wanted, TColor background);

}  // namespace qzt38::vcl::win32
