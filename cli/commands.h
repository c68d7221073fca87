// The filter's commands, one entry each: the name the command line gives
// it, what --help says of it, how it converts a block of lines, a line too
// long for a block and a text given as an argument, and what it finds and
// says of a text that fails. Everything about a command comes from its
// entry; the manual and the bash completion list the commands as well.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qzt38/qzt38.h"

namespace qzt38::cli {

// Which command; its entry tells the rest.
enum class Command { Encode, Decode, Check };

// How a line too long for a block is converted, in pieces on the threads,
// and how a long line still arriving is seen to be refused.
enum class LongLineStrategy {
    // Cut anywhere, each piece encoded, the whole framed by the scheme ID;
    // refused for a byte that the encoder refuses.
    Encode,
    // The body cut between units, each piece decoded; refused for a unit
    // that the decoder refuses.
    Decode,
    // Encoded as above, and each encoded piece decoded again and compared
    // with its bytes.
    EncodeAndBack,
};

// What a failing text is, and who hears of it.
enum class VerdictKind {
    // A refusal of the conversion, told by the exit status alone.
    Refusal,
    // A text that the encoder refuses or that does not come back from its
    // round trip, each reported on standard error by its number.
    RoundTrip,
};

struct CommandEntry {
    Command command;
    std::string_view name;
    // Its lines in --help, without their indentation, apart by LF.
    std::string_view help;
    // The core's batch call: each text's result and an LF appended to
    // `out`, the index of each failing text to `failed`; the texts counted.
    std::size_t (*convertBlock)(std::string_view block, std::string& out, std::vector<std::size_t>* failed);
    // The C interface's call for one text given as an argument; the round
    // trip, where the verdicts ask for it, is qzt38_check's.
    qzt38_status (*convertText)(const char* text, std::size_t size, char* out, std::size_t capacity,
                                std::size_t* resultSize) noexcept;
    LongLineStrategy longLines;
    VerdictKind verdicts;
};

// Every command, in the order the help lists them.
std::span<const CommandEntry> AllCommands();

const CommandEntry& EntryOf(Command command);

// The command the command line names `name`, or nullptr.
const CommandEntry* CommandNamed(std::string_view name);

// The names as a sentence gives them: "encode, decode or check".
std::string CommandNames();

}  // namespace qzt38::cli
