/*
 * Computes the contrast of two colours from their luminances and decides by it whether a text
 * colour is drawn as asked. ReadableTextColour sorts the cases: system colours pass through, greys
 * go to ReadableGrey, which swaps in another colour, and hues go to WithContrastingLightness,
 * which searches the lightnesses outward from the present one. Candidates are measured as the
 * 8-bit colours that are drawn, so rounding cannot take a result below the minimum again.
 */
#include "colour/contrast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/hsl.h"

namespace qzt38::vcl::colour {
namespace {

// A channel's share of full intensity, as the 16-bit value a toolkit keeps
// for it gives it (an 8-bit channel n is n * 257 of 65535).
double Fraction(std::uint8_t channel) {
    return static_cast<double>(static_cast<float>(channel * 257u) / 65535.0f);
}

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Rgb color) {
    return 0.2126 * Linear(Fraction(color.red)) + 0.7152 * Linear(Fraction(color.green)) +
           0.0722 * Linear(Fraction(color.blue));
}

// Looks at the three channel bytes only, so system colours must be ruled out before the call.
bool IsFixedGrey(TColor color) {
    const Rgb rgb = RgbOf(color);
    return rgb.red == rgb.green && rgb.green == rgb.blue;
}

Rgb ReadableGrey(Rgb text, TColor background, Rgb behind, const SchemeLookup& scheme) {
    if (ContrastRatio(text, behind) >= kMinimumTextContrast) return text;
    const Rgb schemeText = scheme(background == clWindow ? clWindowText : clBtnText);
    if (ContrastRatio(schemeText, behind) >= kMinimumTextContrast) return schemeText;
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    // One of the two is always enough: their ratios multiply to 21, so the larger is at least
    // 4.58.
    return ContrastRatio(black, behind) >= ContrastRatio(white, behind) ? black : white;
}

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb WithContrastingLightness(Rgb colour, std::span<const Rgb> backgrounds, double minimum) {
    const auto leastContrast = [&](Rgb c) {
        // 21 is the highest ratio there is, so an empty list of backgrounds leaves the colour
        // unchanged.
        double least = 21.0;
        for (const Rgb background : backgrounds) least = std::min(least, ContrastRatio(c, background));
        return least;
    };
    if (leastContrast(colour) >= minimum) return colour;
    // Every lightness the drawn 8-bit colour can take, nearest first.
    const Hsl hsl = HslOf(colour);
    const int start = static_cast<int>(std::lround(hsl.lightness * 255.0f));
    Rgb best = colour;
    double bestContrast = leastContrast(colour);
    for (int step = 1; step <= 255; ++step) {
        // At equal distance the darker one is tried first: from 100 the order is 99, 101, 98, 102.
        for (const int lightness : {start - step, start + step}) {
            if (lightness < 0 || lightness > 255) continue;
            const Rgb candidate = RgbOf(Hsl{hsl.hue, hsl.saturation, static_cast<float>(lightness) / 255.0f});
            const double contrast = leastContrast(candidate);
            if (contrast >= minimum) return candidate;
            if (contrast > bestContrast) {
                best = candidate;
                bestContrast = contrast;
            }
        }
    }
    return best;
}

Rgb ReadableTextColour(TColor wanted, TColor background, const SchemeLookup& scheme, Rgb designFace) {
    const Rgb text = scheme(wanted);
    if ((wanted & clSystemColor) != 0) return text;
    const Rgb behind = scheme(background);
    if (IsFixedGrey(wanted)) return ReadableGrey(text, background, behind, scheme);
    if (behind == designFace) return text;
    const Rgb backgrounds[] = {behind};
    return WithContrastingLightness(text, backgrounds, kTextContrastAim);
}

}  // namespace qzt38::vcl::colour
