// Converting a run of texts into the lines the filter prints.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Command { Encode, Decode, Check };

struct ConvertedLines {
    struct Mismatch {
        std::size_t piece;  // the piece in which the failing text's line ends
        std::size_t end;    // where in that piece it ends
        std::size_t index;  // the text's place among the converted ones, from 0
    };
    // The results in order, each followed by a line end. Short results share
    // a piece; a long one is a piece of its own, so that it is never copied.
    std::vector<std::string> pieces;
    std::vector<Mismatch> mismatches;
    std::size_t texts = 0;
    bool allConverted = true;  // no text refused and none failed the check

    // Empties the lines, keeping the first piece's memory.
    void Clear();
};

class Output;

// Converts `texts` and appends their results to `out`.
void ConvertLines(Command command, std::span<const std::string_view> texts, ConvertedLines& out);

// Prints converted lines, numbering the texts from `firstNumber`, flushing
// standard output before each mismatch report so that the report follows its
// line. False when any of them was refused or failed the check.
bool PrintLines(const ConvertedLines& converted, std::size_t firstNumber, Output& out);
