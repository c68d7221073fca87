#include "message_box.h"
#include "qzt38/vcl/forms.h"
#include "win32/form_window.h"
#include "win32/message_loop.h"
#include "win32/wide_text.h"

namespace qzt38::vcl {

void win32::HandleMessage(MSG& message) {
    const TForm::Native* form = TForm::Native::Holding(message.hwnd);
    if (form != nullptr && IsDialogMessageW(form->Handle(), &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void ShowNativeBox(TMessageBoxKind kind, const String& caption, const String& text) {
    const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    const HWND owner = main != nullptr ? WindowOf(*main)->Handle() : nullptr;
    const UINT icon = kind == TMessageBoxKind::kError ? MB_ICONERROR : 0;
    MessageBoxW(owner, win32::WideOf(text).c_str(), win32::WideOf(caption).c_str(),
                MB_OK | MB_APPLMODAL | icon);
}

TApplication::TApplication(String Title) : title_(std::move(Title)) {}

TApplication::~TApplication() {
    DestroyForms();
}

void TApplication::Initialize() {}

void TApplication::Run() {
    if (mainForm_ != nullptr) {
        const HWND window = WindowOf(*mainForm_)->Handle();
        ShowWindow(window, SW_SHOWDEFAULT);
        UpdateWindow(window);
    }
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) win32::HandleMessage(message);
}

void TApplication::Terminate() {
    // Taken from the queue once everything posted before it is handled.
    PostQuitMessage(0);
}

void TApplication::DestroyForms() {
    mainForm_ = nullptr;
    forms_.clear();
}

}  // namespace qzt38::vcl
