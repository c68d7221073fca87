// A UI Automation notification: what screen readers on Windows 10 (1709) and
// later speak where the focus is, without anything on the screen changing.
#pragma once

#include <windows.h>

#include <string>

namespace qzt38::vcl::accessibility {

// Raises a notification with `text` from the element of `window`. False
// where the system has no such notifications (older Windows, Wine).
bool RaiseNotification(HWND window, const std::wstring& text);

}  // namespace qzt38::vcl::accessibility
