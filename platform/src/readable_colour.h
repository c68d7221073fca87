// Which colour a control draws its text in, so that the design's fixed text
// colours stay readable on whatever backgrounds the desktop's scheme gives:
// the rule of colour/contrast.h in the toolkit's colours.
#pragma once

#include <QColor>
#include <initializer_list>

#include "colour/contrast.h"
#include "qzt38/vcl/types.h"

namespace qzt38::vcl::qt {

using colour::kMinimumIndicatorContrast;
using colour::kMinimumTextContrast;
using colour::kTextContrastAim;

// The face colour the design's hued colours were chosen against.
inline const QColor kDesignFace{0xEF, 0xEF, 0xEF};

// The contrast ratio of two colours, from 1 (the same) to 21 (black, white).
double ContrastRatio(const QColor& a, const QColor& b);

// colour::WithContrastingLightness in the toolkit's colours.
QColor WithContrastingLightness(const QColor& colour, std::initializer_list<QColor> backgrounds,
                                double minimum);

// colour::ReadableTextColour, the system colours taken from the application's
// palette, on the design face kDesignFace.
QColor ReadableTextColour(TColor wanted, TColor background);

}  // namespace qzt38::vcl::qt
