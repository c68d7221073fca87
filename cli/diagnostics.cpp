#include "diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

void Diagnostics::Say(const char* format, ...) {
    char line[512] = "lessambig: ";
    constexpr std::size_t kName = sizeof "lessambig: " - 1;
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line + kName, sizeof line - kName - 1, format, arguments);
    va_end(arguments);
    std::size_t size =
        kName +
        (length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - kName - 2));
    line[size++] = '\n';
    static_cast<void>(sink_.Write(std::string_view(line, size)));
}
