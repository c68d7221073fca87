#include "qzt38/internal/scheme_tables.h"

#include "qzt38/internal/kernels.h"
#include "qzt38/internal/scheme_setup.h"

namespace qzt38::internal {
namespace {

// The vector kernels that lay out a table for `use`: for kVector the active
// ones (none when the scalar kernels are forced), for kAnyPass any this
// processor runs.
const Kernels* VectorLayoutFor(TableUse use) {
    if (use == TableUse::kByteAtATime) return nullptr;
    if (use == TableUse::kVector && &ActiveKernels() == &ScalarKernels()) return nullptr;
    return VectorKernels();
}

void LayOutEncodingBytes(const SchemeConstants& constants, EncodeTable& table, bool full) {
    table.bytes = true;
    table.width.fill(kUnwritable);
    // The byte-at-a-time writer reads the entry of byte 0 for plain bytes.
    if (full) {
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
}

void LayOutDecodingBytes(const SchemeConstants& constants, DecodeTable& table, bool full) {
    table.bytes = true;
    table.kind.fill(0);
    if (full) {
        table.unescaped.fill('\0');
        table.pairValid.fill(false);
    }
    DeriveSets(
        constants,
        // Pairs and sEscChar are marked only afterwards: a plain store is enough.
        [&table](char c, bool allowed) { table.kind[Byte(c)] = allowed ? kPlain : 0; },
        [&table, full](char escapable, char safe) {
            // A safe character of rank k in sAllowed stands for the k-th
            // character of sEscapable; only its first rank counts, and ranks
            // beyond sEscapable stand for nothing.
            std::uint8_t& kind = table.kind[Byte(safe)];
            if ((kind & kClosesPair) != 0) return;
            kind |= kClosesPair;
            table.unescaped[Byte(safe)] = escapable;
            if (full) table.pairValid[Byte(safe)] = true;
        });
    table.kind[Byte(constants.escChar)] = kOpensPair;
}

}  // namespace

// The vector set-up derives its layout from the constants itself and runs
// the consistency guard; a scheme it does not take (the broken one among
// them) goes to the byte tables, whose set-up reports it.
EncodeTable SetUpEncoding(const SchemeConstants& constants, TableUse use) {
    EncodeTable table;
    table.escChar = constants.escChar;
    const Kernels* const vector = VectorLayoutFor(use);
    if (vector != nullptr && vector->layOutEncoding != nullptr && vector->layOutEncoding(constants, table)) {
        table.vector = true;
        if (use == TableUse::kVector) return table;
    }
    // The layout from the byte tables reads every entry.
    LayOutEncodingBytes(constants, table, use == TableUse::kAnyPass || vector != nullptr);
    if (vector != nullptr && !table.vector) table.vector = vector->encodingFromBytes(table);
    return table;
}

DecodeTable SetUpDecoding(const SchemeConstants& constants, TableUse use) {
    DecodeTable table;
    table.escChar = constants.escChar;
    const Kernels* const vector = VectorLayoutFor(use);
    if (vector != nullptr && vector->layOutDecoding != nullptr && vector->layOutDecoding(constants, table)) {
        table.vector = true;
        if (use == TableUse::kVector) return table;
    }
    LayOutDecodingBytes(constants, table, use == TableUse::kAnyPass || vector != nullptr);
    if (vector != nullptr && !table.vector) table.vector = vector->decodingFromBytes(table);
    return table;
}

}  // namespace qzt38::internal
