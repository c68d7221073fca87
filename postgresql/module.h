// What the files of the PostgreSQL module share: its settings, the values it
// makes, and the characters of the database's encoding. Defined in
// qzt38_postgresql.cpp.
#pragma once

extern "C" {
#include <postgres.h>
// postgres.h first.
#include <fmgr.h>
#include <utils/array.h>
#include <utils/memutils.h>
}

#include <cstddef>

#include "qzt38/qzt38.h"

namespace qzt38::postgresql {

constexpr int kLargestResult = static_cast<int>(MaxAllocSize - VARHDRSZ);

// qzt38.max_result_bytes: the largest result a call gives, in bytes; a larger
// one is refused with an error. At most what one value can hold.
extern int maxResultBytes;
// qzt38.piece_bytes: a value longer than this is converted in pieces of
// about this size, with a check for interrupts between them.
extern int pieceBytes;

// A batch call of the C interface.
using Batch = qzt38_status (*)(const char*, size_t, qzt38_lines*) noexcept;

// True when `status` says that a result was written: a conversion's, or the
// refusal text.
inline bool Produced(qzt38_status status) {
    return status == QZT38_ACCEPTED || status == QZT38_REFUSED;
}

inline bool FitsTheLimit(std::size_t size) {
    return size <= static_cast<std::size_t>(maxResultBytes);
}

// A new value of `size` bytes in the current memory context, its bytes not
// yet written; nullptr when there is no memory for it (no error is raised).
varlena* AllocateValue(std::size_t size);

// A new int4[] of `count` elements (its subscripts from 1, as PostgreSQL's
// arrays have them; no dimension when empty) and where its elements lie,
// not yet written.
qzt38_status AllocateIndexArray(std::size_t count, ArrayType** array, int32** elements);

// The sizes of the first and the last character of the `size` bytes at
// `text`, in the database's encoding. Finding the last may take counting the
// characters from the start: with `mayInterrupt` that counting checks for
// interrupts on the way (never so where the C interface calls back).
void FrameOf(const char* text, std::size_t size, std::size_t* first, std::size_t* last, bool mayInterrupt);

// qzt38_decode_characters with the frame in the database's encoding.
qzt38_status DecodeInDatabaseEncoding(const char* text, size_t size, char* out, size_t capacity,
                                      size_t* resultSize) noexcept;

}  // namespace qzt38::postgresql
