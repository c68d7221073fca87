#include "scheme_tables.h"

namespace qzt38::detail {

EncodeTable BuildEncodeTable(const CodingScheme& scheme) {
    EncodeTable table;
    for (char c : scheme.sAllowed) {
        table.width[Byte(c)] = 1;
    }
    table.escChar = scheme.constants.escChar;
    // The character at position n of sEscapable takes the safe character at
    // position n of sAllowed. Only a character's first position counts, and a
    // character left without a safe character cannot be written at all.
    const std::size_t pairs = std::min(scheme.sEscapable.size(), scheme.sAllowed.size());
    for (std::size_t n = 0; n < pairs; ++n) {
        const std::uint8_t c = Byte(scheme.sEscapable[n]);
        if (table.width[c] == 2) continue;
        table.width[c] = 2;
        table.second[c] = scheme.sAllowed[n];
        table.zeroSecond |= scheme.sAllowed[n] == '\0';
    }
    return table;
}

DecodeTable BuildDecodeTable(const CodingScheme& scheme) {
    DecodeTable table;
    for (char c : scheme.sAllowed) table.kind[Byte(c)] = 1;
    table.kind[Byte(scheme.constants.escChar)] = 2;
    table.escChar = scheme.constants.escChar;
    // A safe character of rank k in sAllowed stands for the k-th character of
    // sEscapable; ranks beyond sEscapable stand for nothing.
    const std::size_t pairs = std::min(scheme.sEscapable.size(), scheme.sAllowed.size());
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::uint8_t safe = Byte(scheme.sAllowed[k]);
        if (table.pairValid[safe]) continue;
        table.pairValid[safe] = true;
        table.unescaped[safe] = scheme.sEscapable[k];
    }
    return table;
}

}  // namespace qzt38::detail
