// Appending one text's result and its line end to a block of results: the
// step that the batch conversions repeat for every text of a block.
#pragma once

#include <string>
#include <string_view>

#include "qzt38/internal/scheme_tables.h"

namespace qzt38::internal {

// Appends the less-ambiguous text of `input`, or the invalid-input text, and
// an LF to `out`; false when `input` was refused.
bool AppendEncodedLine(const EncodeTable& table, char schemeID, std::string_view input, std::string& out);

// Appends the original of `text`, or the unacceptable-input text, and an LF
// to `out`; false when `text` was refused.
bool AppendDecodedLine(const DecodeTable& table, std::string_view text, std::string& out);

}  // namespace qzt38::internal
