// The two conversions between a string and its less-ambiguous text.
//
//   EncodeToLessAmbig("Hello")        == "pHex9x9x6p"
//   DecodeFromLessAmbig("pHex9x9x6p") == "Hello"
//
// Strings are 8-bit, compared byte for byte. Bad input is reported in the
// returned text itself, never by an error code or an exception.
//
// Every call runs the scheme set-up and its consistency guard afresh; nothing
// is kept between calls, and calls may run on any number of threads at once.
// The conversions throw nothing but std::bad_alloc, when memory for a result
// cannot be had; a broken-scheme reaction never throws (see coding_scheme.h).
//
// Each conversion takes its argument in any of four forms, with the same
// result byte for byte. None copies the input: a view, a const string and a
// C string are read where they lie; a string handed over as an rvalue is
// decoded in its own buffer, which becomes the result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qzt38/coding_scheme.h"
#include "qzt38/qzt38.h"

namespace qzt38 {

// What EncodeToLessAmbig returns for input with a character outside the scheme.
inline constexpr std::string_view kInvalidInputText = QZT38_INVALID_INPUT_TEXT;

// What DecodeFromLessAmbig returns, followed by the text's first character (its
// scheme ID), for a text whose body the scheme does not accept.
inline constexpr std::string_view kUnacceptableInputPrefix = QZT38_UNACCEPTABLE_INPUT_PREFIX;

// The less-ambiguous text of `input`, or kInvalidInputText. A null C string
// counts as the empty string.
[[nodiscard]] std::string EncodeToLessAmbig(std::string_view input);
[[nodiscard]] std::string EncodeToLessAmbig(const std::string& input);
[[nodiscard]] std::string EncodeToLessAmbig(std::string&& input);
[[nodiscard]] std::string EncodeToLessAmbig(const char* input);

// The string that `text` stands for, or the unacceptable-input text. A null
// C string counts as the empty string. A string handed over is consumed: its
// buffer becomes the result, or it is left moved-from.
[[nodiscard]] std::string DecodeFromLessAmbig(std::string_view text);
[[nodiscard]] std::string DecodeFromLessAmbig(const std::string& text);
[[nodiscard]] std::string DecodeFromLessAmbig(std::string&& text);
[[nodiscard]] std::string DecodeFromLessAmbig(const char* text);

// Many texts in one call. The texts of `block` end at LF; a CR right before
// an LF belongs to the line end, any other CR to the text. The last text may
// lack a line end; an empty block holds no texts. Each text's result, exactly
// what EncodeToLessAmbig or DecodeFromLessAmbig returns for it, is appended
// to `out` followed by one LF; the scheme set-up runs once for the block.
//
// Returns the number of texts. When `refused` is given, the index within the
// block (from 0) of each text that was refused (its result is the invalid- or
// unacceptable-input text) is appended to it, in order.
//
// `block` must not lie inside `out`. Should memory run out, std::bad_alloc
// leaves `out` and `refused` holding exactly what the texts before the
// failing one added.
std::size_t EncodeLines(std::string_view block, std::string& out,
                        std::vector<std::size_t>* refused = nullptr);
std::size_t DecodeLines(std::string_view block, std::string& out,
                        std::vector<std::size_t>* refused = nullptr);

// The round-trip check of each text of `block`, with the framing above: its
// encoding and an LF are appended to `out`, and the index of each text that
// does not come back exactly from decoding its encoding, or that the encoder
// refuses, is appended to `failed`.
std::size_t CheckLines(std::string_view block, std::string& out, std::vector<std::size_t>* failed = nullptr);

}  // namespace qzt38
