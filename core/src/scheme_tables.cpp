#include "qzt38/internal/scheme_tables.h"

#include "scheme_setup.h"

namespace qzt38::detail {

EncodeTable SetUpEncoding(const SchemeConstants& constants, TableUse use) {
    EncodeTable table;
    table.escChar = constants.escChar;
    table.anyPass = use == TableUse::kAnyPass;
    // The byte-at-a-time writer reads the entry of byte 0 for plain bytes.
    if (table.anyPass) {
        table.second.fill('\0');
    } else {
        table.second[0] = '\0';
    }
    DeriveSets(
        constants,
        // No escape pair is written yet, and the escapable characters
        // become pairs only afterwards: a plain store is enough.
        [&table](char c, bool allowed) { table.width[Byte(c)] = allowed ? kItself : kUnwritable; },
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

DecodeTable SetUpDecoding(const SchemeConstants& constants, TableUse use) {
    DecodeTable table;
    table.escChar = constants.escChar;
    table.anyPass = use == TableUse::kAnyPass;
    if (table.anyPass) {
        table.unescaped.fill('\0');
        table.pairValid.fill(false);
    }
    DeriveSets(
        constants,
        // Pairs and sEscChar are marked only afterwards: a plain store is enough.
        [&table](char c, bool allowed) { table.kind[Byte(c)] = allowed ? kPlain : 0; },
        [&table](char escapable, char safe) {
            // A safe character of rank k in sAllowed stands for the k-th
            // character of sEscapable; only its first rank counts, and ranks
            // beyond sEscapable stand for nothing.
            std::uint8_t& kind = table.kind[Byte(safe)];
            if ((kind & kClosesPair) != 0) return;
            kind |= kClosesPair;
            table.unescaped[Byte(safe)] = escapable;
            if (table.anyPass) table.pairValid[Byte(safe)] = true;
        });
    table.kind[Byte(constants.escChar)] = kOpensPair;
    return table;
}

}  // namespace qzt38::detail
