// Which colour a control draws its text in, so that the design's fixed text
// colours stay readable on whatever backgrounds the desktop's scheme gives.
#pragma once

#include <QColor>
#include <initializer_list>

#include "qzt38/vcl/types.h"

namespace qzt38::vcl::qt {

// Text below this contrast with its background counts as unreadable (the
// usual figure for body text).
inline constexpr double kMinimumTextContrast = 4.5;
// A text colour moved to be read aims a little above the minimum: the text's
// smoothed edges leave even its strongest drawn pixels a little short of it.
inline constexpr double kTextContrastAim = 4.6;
// A focus indication below this contrast with the colours beside it counts
// as unseen (the usual figure for the parts of a control).
inline constexpr double kMinimumIndicatorContrast = 3.0;

// The face colour the design's hued colours were chosen against.
inline const QColor kDesignFace{0xEF, 0xEF, 0xEF};

// The contrast ratio of two colours, from 1 (the same) to 21 (black, white).
double ContrastRatio(const QColor& a, const QColor& b);

// `colour` with its hue and saturation kept and its lightness moved as little
// as will give at least `minimum` contrast with every one of `backgrounds`;
// where no lightness does, the one that contrasts best with the least of them.
QColor WithContrastingLightness(const QColor& colour, std::initializer_list<QColor> backgrounds,
                                double minimum);

// The colour for a text in `wanted` on `background`, both layer colours.
// System colours are the scheme's own and are drawn as they are. A colour
// with a hue carries meaning (a state shown in green or red): on the design's
// face colour it is drawn exactly as designed; on any other background that
// it contrasts with below the aim, its lightness is moved until it reaches
// the aim. A fixed grey, black or white is plain text: where it falls
// below the minimum contrast, the scheme's text colour for that background is
// drawn instead (clWindowText on clWindow, clBtnText on anything else), or
// black or white, whichever contrasts more, where even that falls below.
QColor ReadableTextColour(TColor wanted, TColor background);

}  // namespace qzt38::vcl::qt
