#include "readable_colour.h"

#include <algorithm>
#include <cmath>

#include "qt_bridge.h"

namespace vcl::qt {
namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color) {
    return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) + 0.0722 * Linear(color.blueF());
}

bool IsFixedGrey(TColor color) {
    if ((color & clSystemColor) != 0) return false;
    const TColor red = color & 0xFFu, green = (color >> 8) & 0xFFu, blue = (color >> 16) & 0xFFu;
    return red == green && green == blue;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(TColor wanted, TColor background) {
    const QColor text = ToQColor(wanted);
    if (!IsFixedGrey(wanted)) return text;
    const QColor behind = ToQColor(background);
    if (ContrastRatio(text, behind) >= kMinimumTextContrast) return text;
    const QColor scheme = ToQColor(background == clWindow ? clWindowText : clBtnText);
    if (ContrastRatio(scheme, behind) >= kMinimumTextContrast) return scheme;
    const QColor black(Qt::black), white(Qt::white);
    return ContrastRatio(black, behind) >= ContrastRatio(white, behind) ? black : white;
}

}  // namespace vcl::qt
