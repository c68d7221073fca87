#include "code_page.h"

#include <algorithm>
#include <array>

namespace qzt38::vcl::code_page {
namespace {

// The characters of the bytes 0x80 to 0x9F; the rest of the code page is
// Latin-1, where byte and character number agree.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

// Byte 0x80 reads entry 0 and gives 0x20AC; byte 0xE9 lies outside the table and stays 0xE9.
char16_t CharacterOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80u] : char16_t{byte};
}

char ByteOf(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    const auto* found = std::find(kHighControls.begin(), kHighControls.end(), unit);
    if (found == kHighControls.end()) return kUnmappable;
    return static_cast<char>(0x80 + (found - kHighControls.begin()));
}

}  // namespace qzt38::vcl::code_page
