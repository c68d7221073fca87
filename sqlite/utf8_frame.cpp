#include "utf8_frame.h"

#include <cstddef>

namespace qzt38::sqlite {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// The size of the valid UTF-8 sequence that starts `text`, 0 when there is
// none (a stray continuation byte, an overlong form, a surrogate, a code
// point above U+10FFFF, or a sequence cut short).
std::size_t SequenceAt(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t size = 0;
    unsigned char low = 0x80;  // the allowed range of the second byte
    unsigned char high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        size = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        size = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        size = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < size || !InRange(byte(1), low, high)) return 0;
    for (std::size_t i = 2; i < size; ++i) {
        if (!InRange(byte(i), 0x80, 0xBF)) return 0;
    }
    return size;
}

// The size of the last character: the valid sequence that ends the text, or
// its last byte alone. A sequence starts with a byte that is no continuation
// byte, so at most one valid sequence can end the text.
std::size_t LastCharacterSize(std::string_view text) {
    for (std::size_t size = 1; size <= 4 && size <= text.size(); ++size) {
        if (SequenceAt(text.substr(text.size() - size)) == size) return size;
    }
    return 1;
}

}  // namespace

dbtext::Frame Utf8FrameOf(std::string_view text) {
    if (text.empty()) return {0, 0, {}};
    const std::size_t first = SequenceAt(text);
    if (first == 0) return {1, LastCharacterSize(text), kReplacementCharacter};
    return {first, LastCharacterSize(text), text.substr(0, first)};
}

}  // namespace qzt38::sqlite
