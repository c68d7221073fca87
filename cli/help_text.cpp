/*
 * Defines the two texts that Run hands to PrintText for the help and version actions, as views
 * over string literals, so they last as long as the program and need no set-up. The header's
 * extern declarations give these constants external linkage; without them a const at namespace
 * scope would be private to its own source file. The exit codes listed in the help are what main
 * returns by casting ExitStatus, so a change to those values has to be repeated in the text. Its
 * examples can be traced by hand: in Hello each l becomes x9 and the o becomes x6, giving
 * pHex9x9x6p with the frame.
 */
#include "help_text.h"

#ifndef QZT38_VERSION
#error "QZT38_VERSION must name the project's version"
#endif

namespace qzt38::cli {

// Every line fits 80 columns.
const std::string_view kHelpText =
    "Usage: lessambig [OPTION]... COMMAND [TEXT]...\n"
    "Convert each TEXT, or each line of standard input when there is no TEXT, to or\n"
    "from its less-ambiguous text, and print each result on a line of its own.\n"
    "\n"
    "A less-ambiguous text spells a string of ASCII letters and digits without the\n"
    "characters that many typefaces render alike (0 O o, 1 l L i I, 5 s S, 2 z Z):\n"
    "each of them, and the escape letter x, becomes a pair such as x4, and the\n"
    "whole is framed by the scheme ID p.\n"
    "\n"
    "Commands:\n"
    "  encode   convert a string of letters and digits to its less-ambiguous text\n"
    "  decode   convert a less-ambiguous text back to the string it stands for\n"
    "  check    encode, decode the result again and compare; print the\n"
    "           less-ambiguous text, and report on standard error, by number,\n"
    "           each text that the encoder refuses or that does not come back\n"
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
