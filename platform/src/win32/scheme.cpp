#include "win32/scheme.h"

namespace qzt38::vcl::win32 {

COLORREF ColorRefOf(TColor color) {
    if ((color & clSystemColor) == 0) return static_cast<COLORREF>(color & 0xFFFFFFu);
    return GetSysColor(static_cast<int>(color & 0xFFu));
}

colour::Rgb RgbOf(COLORREF color) {
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

COLORREF TextColourFor(TColor wanted, TColor background) {
    const auto scheme = [](TColor color) { return RgbOf(ColorRefOf(color)); };
    const colour::Rgb drawn = colour::ReadableTextColour(wanted, background, scheme, kDesignFace);
    return RGB(drawn.red, drawn.green, drawn.blue);
}

}  // namespace qzt38::vcl::win32
