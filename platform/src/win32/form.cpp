#include <algorithm>
#include <cmath>

#include "qzt38/vcl/forms.h"
#include "win32/form_window.h"
#include "win32/native_control.h"
#include "win32/scheme.h"
#include "win32/wide_text.h"
#include "window/tab_order.h"

namespace qzt38::vcl {

TForm::TForm(TApplication* Owner) : owner_(Owner), window_(std::make_unique<Native>(this)) {}

TForm::~TForm() {
    // Screen readers' notes first, then the controls: each destroys its own
    // window; the form's window goes last.
    window_->presentation.ForgetAll();
    controls_.clear();
}

String TForm::Caption() const {
    return win32::LayerOf(win32::TextOf(window_->Handle()));
}

void TForm::SetCaption(const String& Caption) {
    const std::wstring title = win32::WideOf(Caption);
    if (win32::TextOf(window_->Handle()) != title) SetWindowTextW(window_->Handle(), title.c_str());
}

void TForm::ApplyFormSettings(const String& caption, int left, int top, int width, int height, TColor color,
                              const TFontDesign& font, int designTextHeight) {
    KeepDesign(left, top, width, height, color, font, designTextHeight);
    // The designed corner first: the DPI is that of the monitor the window
    // opens on.
    SetWindowPos(window_->Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    window_->UseDpi(GetDpiForWindow(window_->Handle()));
    ApplySchemeColours();
    SetCaption(caption);
}

void TForm::FinishBuild() {
    window_->Layout();
    window_->OpenFrame({left_, top_}, {Scaled(width_), Scaled(height_)});
    ApplySchemeColours();  // each control on its own background, now that all are built
    window_->Arrange(layout::InTabOrder(controls_));
    window_->Present();
    RaiseCreate();
}

void TForm::ApplySchemeColours() {
    window_->ForgetBrushes();
    for (const auto& control : controls_) control->ApplyColours();
    RedrawWindow(window_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace qzt38::vcl
