#include "qzt38/vcl/startup.h"

#include <windows.h>
// The common controls and COM need the types above.
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qzt38/vcl/forms.h"
#include "win32/form_window.h"
#include "win32/wide_text.h"

namespace qzt38::vcl {
namespace {

std::string gProgram = "qzt38";  // how the program was named, for its messages
bool gComStarted = false;

// The running executable's own path; argv[0] names whatever started it.
std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return win32::Utf8Of(message);
}

}  // namespace

namespace win32 {

void CannotOpenWindow() {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "%s: cannot open a window: %s\n", gProgram.c_str(), SystemMessage(error).c_str());
    std::exit(1);
}

}  // namespace win32

std::string DefaultTitleFor(const std::string& executablePath) {
    // The path is UTF-8; the title is a layer string, in its code page.
    std::wstring name = win32::WideFromUtf8(executablePath);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.find(L'.'));
    if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return win32::LayerOf(name);
}

TPlatformLifetime::TPlatformLifetime(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr) gProgram = argv[0];
    // Screen readers' annotations are COM objects of this thread.
    gComStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // The common controls of the manifest's version 6, in the system's style.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    Application = new TApplication(DefaultTitleFor(win32::Utf8Of(ExecutablePath())));
}

TPlatformLifetime::~TPlatformLifetime() {
    delete Application;
    Application = nullptr;
    if (gComStarted) CoUninitialize();
    gComStarted = false;
}

}  // namespace qzt38::vcl
