// Converting texts into the lines the filter prints, and what it says
// about each text that could not be converted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"

namespace qzt38::cli {

// A text whose result is a refusal or, for check, one that does not come
// back unchanged.
struct Verdict {
    enum class Kind { Refused, NotBack };
    std::size_t index;  // among the texts converted, from 0
    Kind kind;
};

// The results of some texts, each followed by an LF, and the verdicts on
// those that failed, in order. Its memory is kept from use to use.
struct ConvertedTexts {
    std::string results;
    std::vector<Verdict> verdicts;
    std::size_t texts = 0;
    // For check: where in `results` the reports go, just past the LF of the
    // last failing text's result, so that printing needs no search.
    std::size_t reportsAt = 0;
    // Scratch room for the indices of the texts that failed.
    std::vector<std::size_t> failed;

    void Clear();
};

// Converts the lines of `block` (each ending at LF or CRLF, the last one
// maybe without an end) and appends them to `out`.
void ConvertBlock(Command command, std::string_view block, ConvertedTexts& out);

// Converts one text given apart from any block, and appends it to `out`.
// Throws std::bad_alloc when memory for it cannot be had.
void ConvertText(Command command, std::string_view text, ConvertedTexts& out);

}  // namespace qzt38::cli
