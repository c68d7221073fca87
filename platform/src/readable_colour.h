// Which colour a control draws its text in, so that the design's fixed text
// colours stay readable on whatever backgrounds the desktop's scheme gives.
#pragma once

#include <QColor>

#include "vcl/types.h"

namespace vcl::qt {

// Text below this contrast with its background counts as unreadable (the
// usual figure for body text).
inline constexpr double kMinimumTextContrast = 4.5;

// The contrast ratio of two colours, from 1 (the same) to 21 (black, white).
double ContrastRatio(const QColor& a, const QColor& b);

// The colour for a text in `wanted` on `background`, both layer colours.
// System colours are the scheme's own, and colours with a hue carry meaning
// (a state shown in green or red): both are drawn as they are. A fixed grey,
// black or white is plain text: where it falls below the minimum contrast, the
// scheme's text colour for that background is drawn instead (clWindowText on
// clWindow, clBtnText on anything else), or black or white, whichever
// contrasts more, where even that falls below.
QColor ReadableTextColour(TColor wanted, TColor background);

}  // namespace vcl::qt
