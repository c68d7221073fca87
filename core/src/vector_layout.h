// The vector layout taken from the byte tables, for the schemes that an
// instruction set's vector set-up leaves to them. The layout is the same
// for every instruction set, and so is this step; it uses no vector
// instruction.
#pragma once

#include "qzt38/internal/scheme_tables.h"

namespace qzt38::internal {

// The layout of the byte tables' scheme, or false where it cannot hold it:
// covered bytes that span more high-nibble rows than a map holds, or (for
// encoding) a safe character 0.
[[nodiscard]] bool VectorEncodingFromBytes(EncodeTable& table);
[[nodiscard]] bool VectorDecodingFromBytes(DecodeTable& table);

}  // namespace qzt38::internal
