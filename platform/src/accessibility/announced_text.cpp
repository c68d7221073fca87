#include "accessibility/announced_text.h"

#include <string>

namespace qzt38::vcl::accessibility {

String AnnouncedText(const String& text) {
    constexpr auto kLength = static_cast<std::size_t>(kAnnouncedTextLength);
    if (text.size() <= kLength) return text;
    // 0x85 is the ellipsis of the code page.
    return text.substr(0, kLength) + "\x85 (cut short: " + std::to_string(text.size()) +
           " characters in all)";
}

}  // namespace qzt38::vcl::accessibility
