// What the filter must print and report for some input, worked out one text
// at a time with the core's plain calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "exit_status.h"
#include "qzt38/less_ambig.h"

namespace qzt38::cli::test::each_alone {

// The lines of some input as the filter cuts them: at LF, with a CR right
// before an LF dropped, the last line kept even without an LF.
inline std::vector<std::string_view> LinesOf(std::string_view input) {
    std::vector<std::string_view> lines;
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back(input);
            break;
        }
        lines.push_back(input.substr(0, lf > 0 && input[lf - 1] == '\r' ? lf - 1 : lf));
        input.remove_prefix(lf + 1);
    }
    return lines;
}

struct Expected {
    std::string output;
    std::string diagnostics;
    ExitStatus status = ExitStatus::Converted;
};

inline Expected Convert(Command command, std::string_view input) {
    Expected expected;
    std::size_t number = 0;
    for (std::string_view line : LinesOf(input)) {
        ++number;
        std::string result;
        const char* failure = nullptr;
        if (command == Command::Decode) {
            result = qzt38::DecodeFromLessAmbig(line);
            if (result.starts_with(qzt38::kUnacceptableInputPrefix)) failure = "";
        } else {
            result = qzt38::EncodeToLessAmbig(line);
            if (result == qzt38::kInvalidInputText) {
                failure = "is refused by the encoder";
            } else if (command == Command::Check && qzt38::DecodeFromLessAmbig(result) != line) {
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

}  // namespace qzt38::cli::test::each_alone
