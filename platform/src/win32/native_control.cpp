#include "win32/native_control.h"

#include <commctrl.h>

namespace qzt38::vcl {
namespace {

// The window property that leads from a control's window to its native side.
constexpr const wchar_t* kNativeProperty = L"qzt38.control";
constexpr UINT_PTR kSubclassId = 38;

}  // namespace

TControl::Native::Native(const wchar_t* windowClass, DWORD style, DWORD extendedStyle)
    : windowClass_(windowClass), style_(style), extendedStyle_(extendedStyle) {}

TControl::Native::~Native() {
    if (handle_ == nullptr) return;
    RemoveWindowSubclass(handle_, Subclass, kSubclassId);
    RemovePropW(handle_, kNativeProperty);
    DestroyWindow(handle_);
}

bool TControl::Native::Create(HWND parent) {
    handle_ = CreateWindowExW(extendedStyle_, windowClass_, L"", style_ | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                              parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr) return false;
    SetPropW(handle_, kNativeProperty, this);
    SetWindowSubclass(handle_, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    return true;
}

TControl::Native* TControl::Native::Of(HWND window) {
    return window != nullptr ? static_cast<Native*>(GetPropW(window, kNativeProperty)) : nullptr;
}

LRESULT TControl::Native::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TControl::Native::Subclass(HWND /*window*/, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR /*id*/, DWORD_PTR self) {
    return reinterpret_cast<Native*>(self)->Message(message, wParam, lParam);
}

}  // namespace qzt38::vcl
