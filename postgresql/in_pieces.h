// Values longer than qzt38.piece_bytes, converted in pieces with a check for
// interrupts between them, so that a call on a value of hundreds of MB stops
// soon after it is cancelled or its statement times out. A result is measured
// piece by piece, allocated once at its size and written piece by piece into
// the value, through the C interface's one-text calls: byte for byte what
// one call on the whole value gives.
//
// CHECK_FOR_INTERRUPTS raises its error by a long jump: these functions hold
// nothing with a destructor across it, nor any memory of the C interface's.
#pragma once

#include <cstddef>

#include "module.h"

namespace qzt38::postgresql {

// The one-text conversions, as SQL calls them.
enum class OneText {
    kEncode,            // text and bytea
    kDecodeBytes,       // bytea: the frame is a byte either side
    kDecodeCharacters,  // text: the frame is a character either side, in the database's encoding
    kCheck,             // text and bytea
};

// True when a value of `size` bytes goes in pieces.
bool InPieces(std::size_t size);

// The result of `conversion` (not kCheck) of the `size` bytes at `text`, as
// a new value: the statuses of a one-text call.
qzt38_status ConvertInPieces(OneText conversion, const char* text, std::size_t size, varlena** value);

// The round-trip check of the `size` bytes at `text`: QZT38_ACCEPTED or
// QZT38_REFUSED as qzt38_check gives them, or a failure.
qzt38_status CheckInPieces(const char* text, std::size_t size);

// The results of the texts of a block, each followed by an LF, as a new
// value: runs of whole lines through `batch` (or, for kDecodeCharacters,
// qzt38_each_line), and a line longer than a piece as a text of its own.
// `conversion` is the one-text conversion of each text (not kCheck).
// QZT38_ACCEPTED once the value is written, or a failure.
qzt38_status ConvertLinesInPieces(OneText conversion, Batch batch, const char* block, std::size_t size,
                                  varlena** value);

// The indices of the texts of a block that do not come back, as a new int4[]:
// QZT38_ACCEPTED once it is written, or a failure.
qzt38_status CheckLinesInPieces(const char* block, std::size_t size, ArrayType** value);

}  // namespace qzt38::postgresql
