// The Win32 side of a control: the native child window that shows it
// (EDIT, BUTTON, STATIC), subclassed so that the control's kind can take
// the messages it handles itself. Each kind of control has its own class.
#pragma once

#include <windows.h>

#include "qzt38/vcl/control.h"

namespace qzt38::vcl {

class TControl::Native {
  public:
    // What the window is made of: its window class, styles and extended styles.
    Native(const wchar_t* windowClass, DWORD style, DWORD extendedStyle);
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    // Deleting the native side destroys its window.
    virtual ~Native();

    // Makes the window as a child of `parent`, shown with it. False when the
    // system could make none.
    bool Create(HWND parent);
    HWND Handle() const { return handle_; }

    // The colours the form gives the control to paint with: its text, and
    // what is behind the text.
    COLORREF textColour = 0;
    COLORREF backgroundColour = 0;

    // A notification (the code of a WM_COMMAND) the window sent its form.
    virtual void Notified(WORD /*code*/) {}

    // The native side whose window `window` is; null for any other window.
    static Native* Of(HWND window);

  protected:
    // Every message of the window; what is not handled goes to Default.
    virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) {
        return Default(message, wParam, lParam);
    }
    // The window class's own handling.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);

    const wchar_t* windowClass_;
    DWORD style_;
    DWORD extendedStyle_;
    HWND handle_ = nullptr;
};

// The native window under `control`.
inline HWND HandleOf(const TControl& control) {
    return control.NativeControl().Handle();
}

}  // namespace qzt38::vcl
