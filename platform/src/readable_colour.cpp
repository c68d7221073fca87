#include "readable_colour.h"

#include <algorithm>
#include <cmath>

#include "qt_bridge.h"

namespace qzt38::vcl::qt {
namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color) {
    return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) + 0.0722 * Linear(color.blueF());
}

bool IsFixedGrey(TColor color) {
    const TColor red = color & 0xFFu, green = (color >> 8) & 0xFFu, blue = (color >> 16) & 0xFFu;
    return red == green && green == blue;
}

QColor ReadableGrey(const QColor& text, TColor background, const QColor& behind) {
    if (ContrastRatio(text, behind) >= kMinimumTextContrast) return text;
    const QColor scheme = ToQColor(background == clWindow ? clWindowText : clBtnText);
    if (ContrastRatio(scheme, behind) >= kMinimumTextContrast) return scheme;
    const QColor black(Qt::black), white(Qt::white);
    return ContrastRatio(black, behind) >= ContrastRatio(white, behind) ? black : white;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor WithContrastingLightness(const QColor& colour, std::initializer_list<QColor> backgrounds,
                                double minimum) {
    const auto leastContrast = [&](const QColor& c) {
        double least = 21.0;
        for (const QColor& background : backgrounds) least = std::min(least, ContrastRatio(c, background));
        return least;
    };
    if (leastContrast(colour) >= minimum) return colour;
    // Every lightness the drawn 8-bit colour can take, nearest first.
    const float hue = colour.hslHueF(), saturation = colour.hslSaturationF();
    const int start = static_cast<int>(std::lround(colour.lightnessF() * 255.0f));
    QColor best = colour;
    double bestContrast = leastContrast(colour);
    for (int step = 1; step <= 255; ++step) {
        for (const int lightness : {start - step, start + step}) {
            if (lightness < 0 || lightness > 255) continue;
            const QColor candidate(
                QColor::fromHslF(hue, saturation, static_cast<float>(lightness) / 255.0f).rgb());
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

QColor ReadableTextColour(TColor wanted, TColor background) {
    const QColor text = ToQColor(wanted);
    if ((wanted & clSystemColor) != 0) return text;
    const QColor behind = ToQColor(background);
    if (IsFixedGrey(wanted)) return ReadableGrey(text, background, behind);
    if (behind == kDesignFace) return text;
    return WithContrastingLightness(text, {behind}, kTextContrastAim);
}

}  // namespace qzt38::vcl::qt
