#include "qzt38/vcl/memo.h"

#include <algorithm>

#include "colour/contrast.h"
#include "qzt38/vcl/forms.h"
#include "win32/form_window.h"
#include "win32/native_control.h"
#include "win32/scheme.h"
#include "win32/wide_text.h"

namespace qzt38::vcl {
namespace {

// The memo's sunken border in the design, on each side.
constexpr int kDesignBorder = 2;

}  // namespace

// A multi-line EDIT that wraps words and has no scroll bars. Tab leaves it,
// focus does not select its text, and with the focus its border is drawn
// as a ring that stands out from the face around it and from its own
// background, as the fields' caret and the buttons' focus frames do.
class TMemo::Native : public TControl::Native {
  public:
    Native()
        : TControl::Native(L"EDIT", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_LEFT, WS_EX_CLIENTEDGE) {}

    bool ReadOnly() const { return (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0; }

  protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_GETDLGCODE: {
                LRESULT code = Default(message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_HASSETSEL);
                const auto* key = reinterpret_cast<const MSG*>(lParam);
                const bool tab = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB;
                if (tab || ReadOnly()) code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
                return code;
            }
            case WM_SETFOCUS:
            case WM_KILLFOCUS: {
                const LRESULT result = Default(message, wParam, lParam);
                RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
                return result;
            }
            case WM_NCPAINT: {
                const LRESULT result = Default(message, wParam, lParam);
                if (GetFocus() == Handle()) DrawRing();
                return result;
            }
            default:
                break;
        }
        return Default(message, wParam, lParam);
    }

  private:
    // Over the border, which is as wide as the window is larger than its
    // client area.
    void DrawRing() {
        RECT window{}, client{};
        GetWindowRect(Handle(), &window);
        GetClientRect(Handle(), &client);
        const int width = std::max(1, static_cast<int>((window.right - window.left) - client.right) / 2);
        const colour::Rgb behind[] = {win32::RgbOf(win32::ColorRefOf(clBtnFace)),
                                      win32::RgbOf(win32::ColorRefOf(clWindow))};
        const colour::Rgb ring = colour::WithContrastingLightness(
            win32::RgbOf(win32::ColorRefOf(clHighlight)), behind, colour::kMinimumIndicatorContrast);
        HDC dc = GetWindowDC(Handle());
        HBRUSH brush = CreateSolidBrush(RGB(ring.red, ring.green, ring.blue));
        RECT edge{0, 0, window.right - window.left, window.bottom - window.top};
        for (int i = 0; i < width; ++i) {
            FrameRect(dc, &edge, brush);
            InflateRect(&edge, -1, -1);
        }
        DeleteObject(brush);
        ReleaseDC(Handle(), dc);
    }
};

TMemo::TMemo(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), std::make_unique<Native>()),
      memo_(static_cast<Native*>(&NativeControl())) {}

std::vector<String> TMemo::Lines() const {
    const std::wstring text = win32::TextOf(memo_->Handle());
    std::vector<String> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L"\r\n", start);
        lines.push_back(win32::LayerOf(std::wstring_view(text).substr(start, end - start)));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    return lines;
}

void TMemo::SetLines(const std::vector<String>& Lines) {
    std::wstring joined;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0) joined += L"\r\n";
        joined += win32::WideOf(Lines[i]);
    }
    // The lines it already holds: nothing to do, no repaint.
    if (win32::TextOf(memo_->Handle()) == joined) return;
    SetWindowTextW(memo_->Handle(), joined.c_str());
}

void TMemo::SetReadOnly(bool ReadOnly) {
    SendMessageW(memo_->Handle(), EM_SETREADONLY, ReadOnly ? TRUE : FALSE, 0);
}

void TMemo::Place() {
    TControl::Place();
    // As high as the scaled design, adjusted to hold a whole number of lines
    // of the font in use and never fewer than the design shows, so that no
    // line is cut by the border whatever the font's height.
    const int designLines = std::max(1, (Height() - 2 * kDesignBorder) / Owner()->DesignTextHeight());
    const int line = WindowOf(*Owner())->TextHeight();
    RECT window{}, client{}, text{};
    GetWindowRect(memo_->Handle(), &window);
    GetClientRect(memo_->Handle(), &client);
    SendMessageW(memo_->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    // The border and the text's margin above and below.
    const int chrome =
        static_cast<int>((window.bottom - window.top) - client.bottom) + 2 * static_cast<int>(text.top);
    const int roomFor = (Owner()->Scaled(Height()) - chrome) / line;
    const int lines = std::max(designLines, roomFor);
    const POINT origin = WindowOf(*Owner())->Origin();
    SetWindowPos(memo_->Handle(), nullptr, Owner()->Scaled(Left()) + origin.x,
                 Owner()->Scaled(Top()) + origin.y, Owner()->Scaled(Width()), chrome + lines * line,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace qzt38::vcl
