#include "qzt38/vcl/label.h"

#include "qzt38/vcl/forms.h"
#include "win32/accessibility/press_outcome.h"
#include "win32/form_window.h"
#include "win32/native_control.h"
#include "win32/wide_text.h"

namespace qzt38::vcl {

class TLabel::Native : public TControl::Native {
  public:
    // Without prefix characters: an "&" of a caption is shown as it is.
    Native() : TControl::Native(L"STATIC", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0) {}

    TAlignment alignment = taLeftJustify;

    // The static control's own alignment: one line, sized to the caption
    // when `autoSize`.
    void Align(bool autoSize) {
        const DWORD kind = autoSize                      ? SS_LEFTNOWORDWRAP
                           : alignment == taCenter       ? SS_CENTER
                           : alignment == taRightJustify ? SS_RIGHT
                                                         : SS_LEFTNOWORDWRAP;
        const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
        SetWindowLongPtrW(Handle(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | kind);
        InvalidateRect(Handle(), nullptr, TRUE);
    }
};

TLabel::TLabel(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), std::make_unique<Native>()),
      label_(static_cast<Native*>(&NativeControl())) {
    ApplyColours();
}

String TLabel::Caption() const {
    return win32::LayerOf(win32::TextOf(label_->Handle()));
}

void TLabel::SetCaption(const String& Caption) {
    const std::wstring text = win32::WideOf(Caption);
    const bool changed = win32::TextOf(label_->Handle()) != text;
    if (changed) {
        SetWindowTextW(label_->Handle(), text.c_str());
        Place();
    }
    accessibility::CaptionSet(*this, changed);
}

void TLabel::SetAlignment(TAlignment Alignment) {
    label_->alignment = Alignment;
    label_->Align(autoSize_);
}

void TLabel::ApplyColours() {
    TControl::ApplyColours();
}

void TLabel::ApplyFont() {
    TControl::ApplyFont();
    Place();
}

void TLabel::Place() {
    label_->Align(autoSize_);
    if (!autoSize_) {
        TControl::Place();
        return;
    }
    // One line, as wide and as high as the caption in the font in use.
    const TForm::Native* window = WindowOf(*Owner());
    const POINT origin = window->Origin();
    SetWindowPos(label_->Handle(), nullptr, Owner()->Scaled(Left()) + origin.x,
                 Owner()->Scaled(Top()) + origin.y, window->TextWidth(Caption()), window->TextHeight(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int TLabel::FixedCaptionWidth() const {
    if (autoSize_) return 0;
    return WindowOf(*Owner())->TextWidth(Caption());
}

}  // namespace qzt38::vcl
