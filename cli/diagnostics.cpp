/*
 * Formats messages into one pending string, escaping them on the way, and hands that string to the
 * sink in a single write. Add only queues, while Say queues and sends, so messages added earlier
 * go out ahead of its own.
 */
#include "diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace qzt38::cli {
namespace {

// The longest message kept, before its escapes.
constexpr std::size_t kLongest = 500;

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

}  // namespace

void Diagnostics::Append(const char* format, va_list arguments) {
    char line[kLongest + 1];
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    // vsnprintf returns the length the whole message would have had, so 700 is cut to the 500
    // bytes stored; a negative return leaves the message empty.
    const std::string_view message(
        line, length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), kLongest));
    kept_ += "lessambig: ";
    for (const char c : message) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!IsControl(byte) && c != '\\') {
            kept_ += c;
            continue;
        }
        // As a C string would spell it: \\ and \xHH.
        static constexpr char kHex[] = "0123456789abcdef";
        // Doubling the backslash keeps a literal \x1b in a message distinct from an escaped byte
        // 0x1b. An LF inside becomes \x0a, so each message stays on one line.
        kept_ += '\\';
        if (c == '\\') {
            kept_ += '\\';
        } else {
            kept_ += 'x';
            kept_ += kHex[byte >> 4];
            kept_ += kHex[byte & 15];
        }
    }
    kept_ += '\n';
}

void Diagnostics::Add(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    Append(format, arguments);
    va_end(arguments);
}

void Diagnostics::Say(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    Append(format, arguments);
    va_end(arguments);
    Send();
}

void Diagnostics::Send() {
    if (kept_.empty()) return;
    static_cast<void>(sink_.Write(kept_));
    kept_.clear();
}

}  // namespace qzt38::cli
