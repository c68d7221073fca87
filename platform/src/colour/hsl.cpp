/*
 * Converts 8-bit colours to hue, saturation and lightness and back, rounding each part to a 16-bit
 * step on the way. Kept makes that step from a fraction and Drawn takes a 16-bit channel down to 8
 * bits. A grey has no hue: it is kNoHue inside the functions and -1 in an Hsl, and the way back
 * then uses the lightness alone.
 */
#include "colour/hsl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qzt38::vcl::colour {
namespace {

constexpr float kFull = 65535.0f;        // a 16-bit channel at full intensity
constexpr std::uint16_t kNoHue = 65535;  // the hue kept for a grey
constexpr float kHueSteps = 36000.0f;    // hundredths of a degree in a circle

int Round(float value) {
    return value >= 0.0f ? static_cast<int>(value + 0.5f) : static_cast<int>(value - 0.5f);
}

std::uint16_t Kept(float fraction) {
    return static_cast<std::uint16_t>(Round(fraction * kFull));
}

// Two values that differ by no more than a part in 100 000 of the smaller.
bool Near(float a, float b) {
    // A zero is near only to another zero, as the right side is then 0.
    return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
}

// A 16-bit channel as drawn in 8 bits: the nearest of the 256 steps of 257.
std::uint8_t Drawn(std::uint16_t channel) {
    // Wider than 16 bits, since 65535 + 128 would wrap. For step 100, 25700 becomes 25828, less
    // 100 is 25728, and the shift gives 100 again.
    const unsigned halfUp = channel + 128u;
    return static_cast<std::uint8_t>((halfUp - (halfUp >> 8)) >> 8);
}

}  // namespace

Hsl HslOf(Rgb colour) {
    const float r = static_cast<float>(colour.red * 257u) / kFull;
    const float g = static_cast<float>(colour.green * 257u) / kFull;
    const float b = static_cast<float>(colour.blue * 257u) / kFull;
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    const float delta = max - min, sum = max + min;
    const float lightness = 0.5f * sum;
    std::uint16_t hue = kNoHue, saturation = 0;
    // Equal channels are a grey. Past this test neither divisor below can be zero, since a sum of
    // 0 or 2 means equal channels.
    if (std::fabs(delta) > 0.00001f) {
        saturation = Kept(lightness < 0.5f ? delta / sum : delta / (2.0f - sum));
        float sixths = 0.0f;
        // The strongest channel sets the base: red 0, green 2, blue 4 sixths. For (0, 128, 255)
        // that is 4 - 0.502 = 3.498 sixths or 209.88 degrees, kept as 20988. A red with more blue
        // than green comes out negative and is moved up a full circle.
        if (Near(r, max)) {
            sixths = (g - b) / delta;
        } else if (Near(g, max)) {
            sixths = 2.0f + (b - r) / delta;
        } else {
            sixths = 4.0f + (r - g) / delta;
        }
        float degrees = sixths * 60.0f;
        if (degrees < 0.0f) degrees += 360.0f;
        hue = static_cast<std::uint16_t>(Round(degrees * 100.0f));
    }
    return {hue == kNoHue ? -1.0f : static_cast<float>(hue) / kHueSteps,
            static_cast<float>(saturation) / kFull, static_cast<float>(Kept(lightness)) / kFull};
}

Rgb RgbOf(const Hsl& hsl) {
    std::uint16_t hue = hsl.hue == -1.0f ? kNoHue : static_cast<std::uint16_t>(Round(hsl.hue * kHueSteps));
    // A hue just below 1 can round up to the full circle, which is the same as 0.
    if (hue == 36000) hue = 0;
    const std::uint16_t saturation = Kept(hsl.saturation), lightness = Kept(hsl.lightness);
    if (saturation == 0 || hue == kNoHue) return {Drawn(lightness), Drawn(lightness), Drawn(lightness)};
    if (lightness == 0) return {};
    const float h = static_cast<float>(hue) / kHueSteps;
    const float s = static_cast<float>(saturation) / kFull;
    const float l = static_cast<float>(lightness) / kFull;
    const float upper = l < 0.5f ? l * (1.0f + s) : l + s - (l * s);
    const float lower = (2.0f * l) - upper;
    // Red is read a third of the circle ahead of the hue and blue a third behind. Pure red, h = 0,
    // gives 1/3, 0 and, wrapped, 2/3: upper, lower, lower.
    const float shifted[3] = {h + (1.0f / 3.0f), h, h - (1.0f / 3.0f)};
    std::uint8_t channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        float t = shifted[i];
        if (t < 0.0f) {
            t += 1.0f;
        } else if (t > 1.0f) {
            t -= 1.0f;
        }
        const float sixths = t * 6.0f;
        float value = lower;
        if (sixths < 1.0f) {
            value = lower + (upper - lower) * sixths;
        } else if (t * 2.0f < 1.0f) {
            value = upper;
        } else if (t * 3.0f < 2.0f) {
            value = lower + (upper - lower) * (2.0f / 3.0f - t) * 6.0f;
        }
        channels[i] = Drawn(Kept(value));
    }
    return {channels[0], channels[1], channels[2]};
}

}  // namespace qzt38::vcl::colour
