#include "readable_colour.h"

#include <vector>

#include "qt_bridge.h"

namespace qzt38::vcl::qt {
namespace {

colour::Rgb RgbOf(const QColor& colour) {
    const QRgb rgb = colour.rgb();
    return {static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
            static_cast<std::uint8_t>(qBlue(rgb))};
}

QColor QColorOf(colour::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    return colour::ContrastRatio(RgbOf(a), RgbOf(b));
}

QColor WithContrastingLightness(const QColor& colour, std::initializer_list<QColor> backgrounds,
                                double minimum) {
    std::vector<colour::Rgb> behind;
    behind.reserve(backgrounds.size());
    for (const QColor& background : backgrounds) behind.push_back(RgbOf(background));
    return QColorOf(colour::WithContrastingLightness(RgbOf(colour), behind, minimum));
}

QColor ReadableTextColour(TColor wanted, TColor background) {
    const auto scheme = [](TColor color) { return RgbOf(ToQColor(color)); };
    return QColorOf(colour::ReadableTextColour(wanted, background, scheme, RgbOf(kDesignFace)));
}

}  // namespace qzt38::vcl::qt
