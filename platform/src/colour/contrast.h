// How readable a colour is on another, and the nearest readable colour of the
// same hue: the rule by which every back end draws the design's fixed text
// colours on whatever backgrounds the desktop's scheme gives. Nothing here
// depends on a toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "qzt38/vcl/types.h"

namespace qzt38::vcl::colour {

// A colour as drawn: 8 bits a channel.
struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// An RGB layer colour (below clSystemColor) as drawn.
constexpr Rgb RgbOf(TColor color) {
    return {static_cast<std::uint8_t>(color & 0xFFu), static_cast<std::uint8_t>((color >> 8) & 0xFFu),
            static_cast<std::uint8_t>((color >> 16) & 0xFFu)};
}

// Text below this contrast with its background counts as unreadable (the
// usual figure for body text).
inline constexpr double kMinimumTextContrast = 4.5;
// A text colour moved to be read aims a little above the minimum: the text's
// smoothed edges leave even its strongest drawn pixels a little short of it.
inline constexpr double kTextContrastAim = 4.6;
// A focus indication below this contrast with the colours beside it counts
// as unseen (the usual figure for the parts of a control).
inline constexpr double kMinimumIndicatorContrast = 3.0;

// The contrast ratio of two colours, from 1 (the same) to 21 (black, white).
double ContrastRatio(Rgb a, Rgb b);

// `colour` with its hue and saturation kept and its lightness moved as little
// as will give at least `minimum` contrast with every one of `backgrounds`;
// where no lightness does, the one that contrasts best with the least of them.
Rgb WithContrastingLightness(Rgb colour, std::span<const Rgb> backgrounds, double minimum);

// What a back end draws for a layer colour: an RGB value as it is, a system
// colour as the desktop's scheme has it now.
using SchemeLookup = std::function<Rgb(TColor color)>;

// The colour for a text in `wanted` on `background`, both layer colours.
// System colours are the scheme's own and are drawn as they are. A colour
// with a hue carries meaning (a state shown in green or red): on
// `designFace`, the face colour the design was made on, it is drawn exactly
// as designed; on any other background that it contrasts with below the
// aim, its lightness is moved until it reaches the aim. A fixed grey, black
// or white is plain text: where it falls below the minimum contrast, the
// scheme's text colour for that background is drawn instead (clWindowText on
// clWindow, clBtnText on anything else), or black or white, whichever
// contrasts more, where even that falls below.
Rgb ReadableTextColour(TColor wanted, TColor background, const SchemeLookup& scheme, Rgb designFace);

}  // namespace qzt38::vcl::colour
