#include "diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace qzt38::cli {
namespace {

// The longest message kept, before its escapes.
constexpr std::size_t kLongest = 500;
constexpr std::string_view kProgram = "lessambig: ";
// Room for a whole line: the program's name, a message of escapes, its LF.
constexpr std::size_t kLineRoom = kProgram.size() + 4 * kLongest + 1;

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// Writes the line of a message into `line`, which has kLineRoom bytes, and
// returns its length.
std::size_t FormatLine(char* line, const char* format, va_list arguments) {
    char message[kLongest + 1];
    const int length = std::vsnprintf(message, sizeof message, format, arguments);
    const std::size_t size =
        length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), kLongest);
    char* out = std::copy(kProgram.begin(), kProgram.end(), line);
    for (const char c : std::string_view(message, size)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!IsControl(byte) && c != '\\') {
            *out++ = c;
            continue;
        }
        // As a C string would spell it: \\ and \xHH.
        static constexpr char kHex[] = "0123456789abcdef";
        *out++ = '\\';
        if (c == '\\') {
            *out++ = '\\';
        } else {
            *out++ = 'x';
            *out++ = kHex[byte >> 4];
            *out++ = kHex[byte & 15];
        }
    }
    *out++ = '\n';
    return static_cast<std::size_t>(out - line);
}

}  // namespace

void Diagnostics::Add(const char* format, ...) {
    char line[kLineRoom];
    std::va_list arguments;
    va_start(arguments, format);
    const std::size_t length = FormatLine(line, format, arguments);
    va_end(arguments);
    kept_.append(line, length);
}

void Diagnostics::Say(const char* format, ...) {
    char line[kLineRoom];
    std::va_list arguments;
    va_start(arguments, format);
    const std::size_t length = FormatLine(line, format, arguments);
    va_end(arguments);
    kept_.append(line, length);
    Send();
}

void Diagnostics::Send() {
    if (kept_.empty()) return;
    static_cast<void>(sink_.Write(kept_));
    kept_.clear();
}

void Diagnostics::SayAtOnce(const char* format, ...) noexcept {
    char line[kLineRoom];
    std::va_list arguments;
    va_start(arguments, format);
    const std::size_t length = FormatLine(line, format, arguments);
    va_end(arguments);
    static_cast<void>(sink_.Write({line, length}));
}

}  // namespace qzt38::cli
