// The Win32 side of a form: a top-level window that holds the controls'
// windows at fixed positions, scrolls them when it is smaller than they
// need, paints them in the scheme's colours, follows the screen's DPI, and
// leads the focus through them in the design's tab order.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qzt38/vcl/forms.h"
#include "win32/accessibility/presentation.h"
#include "win32/accessibility/press_outcome.h"

namespace qzt38::vcl {

class TForm::Native {
  public:
    explicit Native(TForm* form);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    HWND Handle() const { return handle_; }
    // The form whose window holds `window` (the form's own, or a control's);
    // null for none.
    static Native* Holding(HWND window);

    // The form's font, as the screen's DPI gives it, and its measures.
    HFONT Font() const { return font_; }
    UINT Dpi() const { return dpi_; }
    int TextHeight() const { return textHeight_; }
    int TextWidth(const String& text) const;
    // Where the form's design origin lies against the client area's corner:
    // minus the scroll position.
    POINT Origin() const { return {-scroll_.x, -scroll_.y}; }

    // The font for `dpi` pixels per inch, given to every control.
    void UseDpi(UINT dpi);
    // The scale for the font in use, every control placed at it, and the
    // scroll range for all of them.
    void Layout();
    // Puts the frame at `corner` with `size`, in screen pixels, as far as
    // the monitor's work area allows.
    void OpenFrame(POINT corner, SIZE size);
    // The controls' windows in tab order, each field right after the label
    // that names it, as the system's dialog navigation and screen readers
    // take them; the first control of the tab order takes the focus when
    // the window is shown.
    void Arrange(const std::vector<TControl*>& tabOrder);
    // Gives the controls their screen-reader names, descriptions and live
    // regions.
    void Present();
    // The field a label names takes the label's caption as its name again.
    void RenameFieldOf(HWND label);

    // The brushes of the scheme's colours go; the next painting makes them
    // again from the colours in force.
    void ForgetBrushes();

    // What the form tells screen readers beyond its native controls.
    accessibility::Presentation presentation;
    accessibility::PressRegistry presses{presentation};

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    HBRUSH BrushOf(COLORREF colour);
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    void Scroll(int bar, WORD request);
    void Rescale(UINT dpi, const RECT& suggested);

    TForm* form_;
    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int textHeight_ = 13;
    SIZE content_{0, 0};
    POINT scroll_{0, 0};
    HWND focus_ = nullptr;  // the control that has the focus while the window is active
    std::map<COLORREF, HBRUSH> brushes_;
};

// The Win32 side of `form`.
inline TForm::Native* WindowOf(const TForm& form) {
    return &form.NativeWindow();
}

namespace win32 {

// Says on standard error that the program cannot open a window, and why,
// and ends it with status 1.
[[noreturn]] void CannotOpenWindow();

}  // namespace win32
}  // namespace qzt38::vcl
