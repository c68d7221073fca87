// The members of the layer's classes that every back end shares: what they
// do without the toolkit, through the members each back end defines.
#include <cmath>

#include "qzt38/vcl/forms.h"

namespace qzt38::vcl {

TFont::TFont(std::function<void()> changed) : changed_(std::move(changed)) {}

void TFont::SetColor(TColor Color) {
    if (Color == color_) return;
    color_ = Color;
    if (changed_) changed_();
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
    left_ = Left;
    top_ = Top;
    width_ = Width;
    height_ = Height;
    Place();
}

void TForm::KeepDesign(int left, int top, int width, int height, TColor color, const TFontDesign& font,
                       int designTextHeight) {
    font_ = font;
    color_ = color;
    designTextHeight_ = designTextHeight;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

int TForm::Scaled(int designPixels) const {
    return static_cast<int>(std::lround(designPixels * scale_));
}

void TForm::RaiseCreate() {
    if (OnCreate) DispatchEvent([this] { OnCreate(this); });
}

void TLabel::SetColor(TColor Color) {
    if (Color == color_) return;
    color_ = Color;
    ApplyColours();
}

void TLabel::SetAutoSize(bool AutoSize) {
    autoSize_ = AutoSize;
    Place();
}

void TLabel::SetColorOrParent(std::optional<TColor> color) {
    SetColor(color.value_or(Owner()->FormColor()));
}

}  // namespace qzt38::vcl
