// The program's own form on the Win32 back end, made afresh and shown for
// each test, and what the tests do to it: run its messages as the program's
// loop does, and press keys and paste as a user would, through the system's
// input queue.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>

#include "qzt38u1.h"
#include "win32/form_window.h"
#include "win32/native_control.h"

namespace win32_test {

using namespace std::chrono_literals;

// Handles the thread's messages as the program does until `done` holds;
// false when `limit` passes first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s);
// Handles what the queue holds now and what that brings for a moment after.
// A quit request is taken from the queue and noted.
void Pump();
// Whether a quit request came since the test began.
bool QuitRequested();

// Presses `key` with `held` (VK_CONTROL, VK_SHIFT, VK_MENU) down, as
// keyboard input, and handles it.
void PressKey(WORD key, std::initializer_list<WORD> held = {});
// Types `text` character by character, as keyboard input.
void TypeText(const std::wstring& text);
// Puts `text` on the clipboard.
void SetClipboardText(const std::wstring& text);

inline const std::string kNeutral = "- - -";
inline const std::string kMatch = "Both encode and decode seem to be working";
inline const std::string kMismatch = "There is a problem with encode and/or decode";

class FormTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    static HWND HandleOf(const qzt38::vcl::TControl* control) { return qzt38::vcl::HandleOf(*control); }
    qzt38::vcl::TForm::Native& Window() const { return *qzt38::vcl::WindowOf(*form); }
    // Gives `control` the focus, as a click would.
    void Focus(const qzt38::vcl::TControl* control);
    // The text of a control's window, as the system has it.
    static std::wstring Shown(const qzt38::vcl::TControl* control);
    // Clicks the button, as the mouse would.
    void Click(const qzt38::vcl::TButton* button);

    qzt38::ui::TQZT38f1* form = nullptr;
    HWND window = nullptr;
};

}  // namespace win32_test
