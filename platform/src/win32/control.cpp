#include "qzt38/vcl/control.h"

#include "qzt38/vcl/forms.h"
#include "win32/form_window.h"
#include "win32/native_control.h"
#include "win32/scheme.h"
#include "win32/wide_text.h"

namespace qzt38::vcl {

TControl::TControl(TForm* Owner, String Name, std::unique_ptr<Native> native)
    : font_(std::make_unique<TFont>([this] { ApplyColours(); })),
      owner_(Owner),
      name_(std::move(Name)),
      native_(std::move(native)) {
    font_->SetColor(Owner->FontDesign().Color);
    if (!native_->Create(WindowOf(*Owner)->Handle())) win32::CannotOpenWindow();
    ApplyFont();
}

// The native side goes first, its window with it.
TControl::~TControl() = default;

void TControl::ApplyFont() {
    SendMessageW(HandleOf(*this), WM_SETFONT, reinterpret_cast<WPARAM>(WindowOf(*owner_)->Font()), TRUE);
    ApplyColours();
}

void TControl::SetAccessibleName(const String& Name) {
    WindowOf(*owner_)->presentation.Name(HandleOf(*this), win32::WideOf(Name));
}

void TControl::ApplyColours() {
    native_->textColour = win32::TextColourFor(font_->Color(), Background());
    native_->backgroundColour = win32::ColorRefOf(Background());
    InvalidateRect(HandleOf(*this), nullptr, TRUE);
}

void TControl::Place() {
    const POINT origin = WindowOf(*owner_)->Origin();
    SetWindowPos(HandleOf(*this), nullptr, owner_->Scaled(left_) + origin.x, owner_->Scaled(top_) + origin.y,
                 owner_->Scaled(width_), owner_->Scaled(height_), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace qzt38::vcl
