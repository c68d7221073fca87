#include "qzt38/vcl/button.h"

#include "qzt38/vcl/forms.h"
#include "win32/accessibility/press_outcome.h"
#include "win32/form_window.h"
#include "win32/native_control.h"
#include "win32/wide_text.h"

namespace qzt38::vcl {
namespace {

bool AnyModifierHeld() {
    for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        if ((GetKeyState(key) & 0x8000) != 0) return true;
    }
    return false;
}

// Room a button leaves on each side of its caption.
constexpr int kCaptionPadding = 6;

}  // namespace

// A push button that is never the default one: Enter presses the button that
// has the focus, as Space does, and no other.
class TButton::Native : public TControl::Native {
  public:
    explicit Native(TButton* owner)
        : TControl::Native(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0), owner_(owner) {}

    void Notified(WORD code) override {
        if (code != BN_CLICKED) return;
        const accessibility::UserAction press(Handle(), Handle());
        if (owner_->OnClick) DispatchEvent([this] { owner_->OnClick(owner_); });
    }

  protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_GETDLGCODE: {
                LRESULT code = Default(message, wParam, lParam);
                const auto* key = reinterpret_cast<const MSG*>(lParam);
                if (key != nullptr && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
                    key->wParam == VK_RETURN)
                    code |= DLGC_WANTALLKEYS;
                return code;
            }
            case WM_KEYDOWN:
                if (wParam == VK_RETURN) {
                    if (!AnyModifierHeld()) SendMessageW(Handle(), BM_CLICK, 0, 0);
                    return 0;
                }
                break;
            case WM_CHAR:
                if (wParam == L'\r') return 0;
                break;
            default:
                break;
        }
        return Default(message, wParam, lParam);
    }

  private:
    TButton* owner_;
};

TButton::TButton(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), std::make_unique<Native>(this)),
      button_(static_cast<Native*>(&NativeControl())) {}

String TButton::Caption() const {
    return win32::LayerOf(win32::TextOf(button_->Handle()));
}

void TButton::SetCaption(const String& Caption) {
    const std::wstring text = win32::WideOf(Caption);
    if (win32::TextOf(button_->Handle()) != text) SetWindowTextW(button_->Handle(), text.c_str());
}

int TButton::FixedCaptionWidth() const {
    return WindowOf(*Owner())->TextWidth(Caption()) + 2 * kCaptionPadding;
}

}  // namespace qzt38::vcl
