// lessambig's entry point on Windows: the arguments as the UTF-16 that
// Windows keeps them in, handed on as UTF-8; the standard streams binary;
// Ctrl+C and Ctrl+Break end the program at once.
#include <windows.h>
// After windows.h, whose types they use.
#include <fcntl.h>
#include <io.h>

#include <string>
#include <string_view>
#include <vector>

#include "lessambig.h"

namespace {

// UTF-8 for `wide`; a lone surrogate, which spells no character, becomes
// U+FFFD.
std::string Utf8Of(const wchar_t* wide) {
    const int units = static_cast<int>(std::wstring_view(wide).size());
    if (units == 0) return {};
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide, units, text.data(), bytes, nullptr, nullptr);
    return text;
}

// Runs on a thread of its own while the others may hold any lock, so it
// ends the process without the clean-up that could wait for one of them:
// with the status that Windows gives a program that Ctrl+C ends.
BOOL WINAPI StopAtInterrupt(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
    // The streams are read and written as handles, byte for byte; the C
    // library's descriptors are made binary as well, so that nothing
    // written through them gains a CR.
    for (const int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
    ::SetConsoleCtrlHandler(StopAtInterrupt, TRUE);
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(argc));
    for (int i = 1; i < argc; ++i) texts.push_back(Utf8Of(argv[i]));
    const std::vector<std::string_view> args(texts.begin(), texts.end());
    return static_cast<int>(qzt38::cli::Lessambig(args));
}
