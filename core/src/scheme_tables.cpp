#include "qzt38/internal/scheme_tables.h"

#include "scheme_setup.h"

namespace qzt38::detail {

EncodeTable SetUpEncoding(const SchemeConstants& constants) {
    EncodeTable table;
    table.escChar = constants.escChar;
    DeriveSets(
        constants, [&table](char c) { table.width[Byte(c)] = kItself; },
        [&table](char escapable, char safe) {
            // Only a character's first position in sEscapable counts. One
            // that is left without a safe character cannot be written at all.
            std::uint8_t& width = table.width[Byte(escapable)];
            if (width == kEscapePair) return;
            width = kEscapePair;
            table.second[Byte(escapable)] = safe;
            table.zeroSecond |= safe == '\0';
        });
    return table;
}

DecodeTable SetUpDecoding(const SchemeConstants& constants) {
    DecodeTable table;
    table.escChar = constants.escChar;
    DeriveSets(
        constants, [&table](char c) { table.kind[Byte(c)] = kPlain; },
        [&table](char escapable, char safe) {
            // A safe character of rank k in sAllowed stands for the k-th
            // character of sEscapable; only its first rank counts, and ranks
            // beyond sEscapable stand for nothing.
            if (table.pairValid[Byte(safe)]) return;
            table.pairValid[Byte(safe)] = true;
            table.unescaped[Byte(safe)] = escapable;
        });
    table.kind[Byte(constants.escChar)] = kOpensPair;
    return table;
}

}  // namespace qzt38::detail
