#include "qzt38/vcl/edit.h"

#include <windows.h>
// The input method's calls need the types above.
#include <imm.h>

#include <string>

#include "qzt38/vcl/forms.h"
#include "win32/accessibility/press_outcome.h"
#include "win32/form_window.h"
#include "win32/native_control.h"
#include "win32/wide_text.h"

namespace qzt38::vcl {
namespace {

bool Held(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// A character as UTF-16 units.
std::wstring UnitsOf(char32_t character) {
    if (character < 0x10000) return std::wstring(1, static_cast<wchar_t>(character));
    const char32_t offset = character - 0x10000;
    return {static_cast<wchar_t>(0xD800 + (offset >> 10)), static_cast<wchar_t>(0xDC00 + (offset & 0x3FF))};
}

}  // namespace

// A single-line EDIT with the rules of the layer's field: every typed
// character, from a key or committed by an input method, passes the field's
// filter before the field takes it, and a paste keeps only what comes before
// its first line break.
class TEdit::Native : public TControl::Native {
  public:
    explicit Native(TEdit* owner)
        : TControl::Native(L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE), owner_(owner) {}

    bool settingText = false;  // the change is the program's own, raised by SetText

    void Notified(WORD code) override {
        if (code == EN_CHANGE && !settingText) owner_->RaiseChange();
    }

  protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_GETDLGCODE: {
                // Enter reaches the field, as a typed 13, rather than the
                // dialog keys.
                LRESULT code = Default(message, wParam, lParam);
                const auto* key = reinterpret_cast<const MSG*>(lParam);
                if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
                    code |= DLGC_WANTALLKEYS;
                return code;
            }
            case WM_KEYDOWN:
                if (wParam == 'A' && Held(VK_CONTROL) && !Held(VK_MENU)) {
                    SendMessageW(Handle(), EM_SETSEL, 0, -1);
                    return 0;
                }
                break;
            case WM_CHAR:
                Typed(static_cast<wchar_t>(wParam), lParam);
                return 0;
            case WM_PASTE:
                if ((GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0) break;
                Paste();
                return 0;
            case WM_IME_COMPOSITION:
                if ((lParam & GCS_RESULTSTR) != 0) {
                    Committed();
                    lParam &= ~static_cast<LPARAM>(GCS_RESULTSTR);
                    if (lParam == 0) return 0;
                }
                break;
            default:
                break;
        }
        return Default(message, wParam, lParam);
    }

  private:
    // In place of the selection, as typing would (so that Undo takes it back).
    void Insert(const std::wstring& text) {
        SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // One UTF-16 unit of a typed character; a character beyond the BMP
    // comes as two, and passes the filter once whole.
    void Typed(wchar_t unit, LPARAM keyData) {
        if (IS_HIGH_SURROGATE(unit)) {
            pendingHigh_ = unit;
            return;
        }
        std::wstring units(1, unit);
        char32_t typed = unit;
        if (IS_LOW_SURROGATE(unit) && pendingHigh_ != 0) {
            units.insert(units.begin(), pendingHigh_);
            typed = 0x10000 + ((static_cast<char32_t>(pendingHigh_) - 0xD800) << 10) + (unit - 0xDC00u);
        }
        pendingHigh_ = 0;
        const char32_t key = owner_->FilterTyped(typed);
        if (key == 0) return;
        if (key != typed && key >= 32) {
            Insert(UnitsOf(key));
            return;
        }
        // A single line takes no line break; Ctrl+A (1) has selected all.
        if (typed == 13 || typed == 10 || typed == 1) return;
        for (const wchar_t each : units) Default(WM_CHAR, each, keyData);
    }

    // The text an input method commits: typed characters, each through the
    // filter.
    void Committed() {
        const HIMC context = ImmGetContext(Handle());
        if (context == nullptr) return;
        const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
        std::wstring text(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
        if (!text.empty())
            ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
        ImmReleaseContext(Handle(), context);
        std::wstring kept;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t typed = text[i];
            if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
                typed = 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
                ++i;
            }
            const char32_t key = owner_->FilterTyped(typed);
            if (key >= 32) kept += UnitsOf(key);
        }
        if (!kept.empty()) Insert(kept);
    }

    void Paste() {
        std::wstring text;
        if (OpenClipboard(Handle())) {
            if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
                    text = win32::FirstLineOf(units);
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
        }
        DWORD start = 0, end = 0;
        SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (!text.empty() || start != end) Insert(text);
    }

    TEdit* owner_;
    wchar_t pendingHigh_ = 0;
};

TEdit::TEdit(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), std::make_unique<Native>(this)),
      edit_(static_cast<Native*>(&NativeControl())) {
    SendMessageW(edit_->Handle(), EM_SETLIMITTEXT, 0, 0);  // as long as memory allows
    Place();
}

String TEdit::Text() const {
    return win32::LayerOf(win32::TextOf(edit_->Handle()));
}

void TEdit::SetText(const String& Text) {
    if (announceText_) accessibility::TextSet(*this, Text);
    const std::wstring value = win32::WideOf(Text);
    if (win32::TextOf(edit_->Handle()) == value) return;
    // The change event is raised here rather than from the control's
    // notification, so that it stays inside this call.
    edit_->settingText = true;
    SetWindowTextW(edit_->Handle(), value.c_str());
    edit_->settingText = false;
    RaiseChange();
}

char32_t TEdit::FilterTyped(char32_t typed) {
    if (!OnKeyPress) return typed;
    char32_t key = typed;
    const accessibility::UserAction action(edit_->Handle());
    const bool completed = DispatchEvent([&] { OnKeyPress(this, key); });
    return completed ? key : 0;
}

void TEdit::RaiseChange() {
    if (OnChange) DispatchEvent([this] { OnChange(this); });
}

void TEdit::Place() {
    TControl::Place();
}

}  // namespace qzt38::vcl
