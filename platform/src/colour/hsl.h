// Hue, saturation and lightness of a drawn colour, computed as Qt's QColor
// computes them (single precision, each kept in 16 bits), so that every back
// end moves a colour's lightness to the very same 8-bit colours.
#pragma once

#include "colour/contrast.h"

namespace qzt38::vcl::colour {

struct Hsl {
    float hue = -1.0f;  // a fraction of the full circle, in [0, 1); -1 for a grey
    float saturation = 0.0f;
    float lightness = 0.0f;
};

Hsl HslOf(Rgb colour);
// The drawn colour nearest to `hsl`; every part of `hsl` in range.
Rgb RgbOf(const Hsl& hsl);

}  // namespace qzt38::vcl::colour
