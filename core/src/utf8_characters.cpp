#include "utf8_characters.h"

namespace qzt38::internal {
namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view text) noexcept {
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

// A sequence starts with a byte that is no continuation byte, so at most one
// valid sequence can end the text.
std::size_t Utf8LastCharacterSize(std::string_view text) noexcept {
    if (text.empty()) return 0;
    for (std::size_t size = 1; size <= 4 && size <= text.size(); ++size) {
        if (Utf8SequenceAt(text.substr(text.size() - size)) == size) return size;
    }
    return 1;
}

}  // namespace qzt38::internal
