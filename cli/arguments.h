// The command line: options, the command and the texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands.h"

namespace qzt38::cli {

struct Arguments {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::UsageError;
    Command command = Command::Encode;
    std::vector<std::string_view> texts;  // none: convert standard input
    std::string fault;                    // what is wrong, for a usage error
};

// Reads `args` (without the program name). Options may come before or after
// the command, up to "--"; the first of --help, --version or an unknown
// option decides. A TEXT holding an LF is refused, so that every result is
// one line of output.
Arguments ParseArguments(const std::vector<std::string_view>& args);

}  // namespace qzt38::cli
