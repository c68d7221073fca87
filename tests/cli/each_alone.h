// What the filter must print and report for some input, worked out one text
// at a time with the core's plain calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "exit_status.h"
#include "qzt38/less_ambig.h"
#include "reference_conversions.h"

namespace qzt38::cli::test::each_alone {

// Builds the expected output by converting texts one by one, as a plain model to hold the filter's
// batched work against. Each text adds one result line, refused or not, and a failure moves the
// status to Refused for good. Only check adds diagnostics, numbered from 1 in text order.
struct Expected {
    std::string output;
    std::string diagnostics;
    ExitStatus status = ExitStatus::Converted;
};

inline Expected ConvertEach(Command command, const std::vector<std::string_view>& texts) {
    Expected expected;
    std::size_t number = 0;
    for (std::string_view line : texts) {
        ++number;
        std::string result;
        const char* failure = nullptr;
        if (command == Command::Decode) {
            result = qzt38::DecodeFromLessAmbig(line);
            // Empty but not null: it marks the refusal, and its wording is never printed because
            // only check reports.
            if (result.starts_with(qzt38::kUnacceptableInputPrefix)) failure = "";
        } else {
            result = qzt38::EncodeToLessAmbig(line);
            if (result == qzt38::kInvalidInputText) {
                failure = "is refused by the encoder";
            } else if (command == Command::Check && qzt38::DecodeFromLessAmbig(result) != line) {
                // Check prints the encoded text even when decoding it does not give the line back.
                failure = "does not survive the round trip";
            }
        }
        expected.output += result + '\n';
        if (failure == nullptr) continue;
        expected.status = ExitStatus::Refused;
        if (command == Command::Check)
            expected.diagnostics += "lessambig: text " + std::to_string(number) + " " + failure + "\n";
    }
    return expected;
}

// The same for the lines of `input`.
inline Expected Convert(Command command, std::string_view input) {
    return ConvertEach(command, reference::TextsOf(input));
}

}  // namespace qzt38::cli::test::each_alone
