// Text for a console window, which shows UTF-16: the filter's output and
// messages are UTF-8, as on Linux, and a console shows them as the
// characters they spell, whatever its code page.
#pragma once

#include <windows.h>

#include <string_view>

namespace qzt38::cli {

bool IsConsole(HANDLE handle);

// Writes the UTF-8 `text` to the console `console`; bytes that spell no
// character show as U+FFFD. A character cut between two writes is shown
// whole, with the second. False when the console refused it; GetLastError
// tells why.
bool WriteToConsole(HANDLE console, std::string_view text);

}  // namespace qzt38::cli
