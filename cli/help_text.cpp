#include "help_text.h"

#include <algorithm>

#include "commands.h"

#ifndef QZT38_VERSION
#error "QZT38_VERSION must name the project's version"
#endif

namespace qzt38::cli {
namespace {

// Every line fits 80 columns.
constexpr std::string_view kBeforeCommands =
    "Usage: lessambig [OPTION]... COMMAND [TEXT]...\n"
    "Convert each TEXT, or each line of standard input when there is no TEXT, to or\n"
    "from its less-ambiguous text, and print each result on a line of its own.\n"
    "\n"
    "A less-ambiguous text spells a string of ASCII letters and digits without the\n"
    "characters that many typefaces render alike (0 O o, 1 l L i I, 5 s S, 2 z Z):\n"
    "each of them, and the escape letter x, becomes a pair such as x4, and the\n"
    "whole is framed by the scheme ID p.\n"
    "\n"
    "Commands:\n";

constexpr std::string_view kAfterCommands =
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "  --             end the options: every later argument is a TEXT, even one\n"
    "                 that begins with '-'\n"
    "\n"
    "Options may come before or after the command. A line of standard input ends\n"
    "at LF or CRLF; any other CR, one at the very end of input too, belongs to the\n"
    "text. A TEXT that holds an LF is a usage error, so that every result is one\n"
    "line of output. A text that cannot be converted is still answered on its\n"
    "line, with the conversion's own refusal text.\n"
    "\n"
    "Exit status:\n"
    "  0  every text converted\n"
    "  1  some text was refused or failed the check (its result is still printed)\n"
    "  2  usage error\n"
    "  3  broken coding scheme\n"
    "  4  input or output error (reading or writing failed)\n"
    "  5  out of memory or other resources\n"
    "When several apply, the highest is returned.\n"
    "\n"
    "Examples:\n"
    "  lessambig encode Hello A1b2    prints pHex9x9x6p and pAx8bxGp\n"
    "  lessambig decode pHex9x9x6p    prints Hello\n"
    "  printf 'Hello\\nA1b2\\n' | lessambig encode\n"
    "  lessambig check < keys.txt     checks every key of a file, one a line\n"
    "\n"
    "See lessambig(1).\n";

// A command's lines: its name, then its help in a column of its own.
void AddCommand(const CommandEntry& entry, std::size_t column, std::string& help) {
    constexpr std::string_view kIndent = "  ";
    help.append(kIndent).append(entry.name).append(column - kIndent.size() - entry.name.size(), ' ');
    std::string_view lines = entry.help;
    for (bool first = true; !lines.empty(); first = false) {
        if (!first) help.append(column, ' ');
        const std::size_t lf = lines.find('\n');
        help.append(lines.substr(0, lf)).push_back('\n');
        lines.remove_prefix(lf == std::string_view::npos ? lines.size() : lf + 1);
    }
}

}  // namespace

std::string HelpText() {
    std::size_t longestName = 0;
    for (const CommandEntry& entry : AllCommands()) longestName = std::max(longestName, entry.name.size());
    // Three spaces after the longest name.
    const std::size_t column = 2 + longestName + 3;
    std::string help(kBeforeCommands);
    for (const CommandEntry& entry : AllCommands()) AddCommand(entry, column, help);
    help.append(kAfterCommands);
    return help;
}

// The macro must expand to a quoted string, because the compiler joins it with the literals around
// it into one text; a bare number would not compile. The space before the macro matters too:
// written right against the closing quote, its name would be read as a literal suffix and not be
// expanded.
const std::string_view kVersionText = "lessambig (QZT38) " QZT38_VERSION
                                      "\n"
                                      "Copyright (C) 2026 QZT38 developers\n"
                                      "License: MIT <https://opensource.org/licenses/MIT>.\n"
                                      "This is free software: you are free to change and redistribute it.\n"
                                      "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace qzt38::cli
