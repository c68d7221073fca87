// A control's font: what every back end shares of it.
#include "qzt38/vcl/control.h"

namespace qzt38::vcl {

TFont::TFont(std::function<void()> changed) : changed_(std::move(changed)) {}

void TFont::SetColor(TColor Color) {
    if (Color == color_) return;
    color_ = Color;
    if (changed_) changed_();
}

}  // namespace qzt38::vcl
