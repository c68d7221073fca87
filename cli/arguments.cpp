/*
 * Turns the words of a command line into one Arguments value: a first pass sets options apart from
 * operands, then the first operand is looked up as the command and the rest become its texts.
 * Faults come back as a message in the value, not printed here.
 */
#include "arguments.h"

#include <string>
#include <utility>

namespace qzt38::cli {
namespace {

Arguments Just(Arguments::Action action) {
    Arguments parsed;
    parsed.action = action;
    return parsed;
}

// The action keeps its default, UsageError.
Arguments Usage(std::string fault) {
    Arguments parsed;
    parsed.fault = std::move(fault);
    return parsed;
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string_view>& args) {
    // Options first, in order, as getopt takes them; then the operands.
    std::vector<std::string_view> operands;
    // Once set, even "-h" or a second "--" counts as an operand.
    bool optionsEnded = false;
    for (std::string_view arg : args) {
        // A lone "-" is an operand, as elsewhere on the command line.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            return Just(Arguments::Action::Help);
        } else if (arg == "--version") {
            return Just(Arguments::Action::Version);
        } else {
            return Usage(arg.substr(0, 2) == "--" ? "unrecognized option '" + std::string(arg) + "'"
                                                  : "invalid option '" + std::string(arg) + "'");
        }
    }
    if (operands.empty()) return Usage("missing command: " + CommandNames());
    const CommandEntry* command = CommandNamed(operands.front());
    if (command == nullptr) return Usage("unknown command '" + std::string(operands.front()) + "'");
    Arguments parsed;
    parsed.command = command->command;
    // These are views, so the characters behind `args` must outlive the result.
    parsed.texts.assign(operands.begin() + 1, operands.end());
    // Texts are numbered from 1 after the command: for operands CMD, a, b, a break in b is
    // reported as TEXT 2.
    for (std::size_t i = 0; i < parsed.texts.size(); ++i)
        if (parsed.texts[i].find('\n') != std::string_view::npos)
            return Usage("TEXT " + std::to_string(i + 1) + " holds a line break");
    parsed.action = Arguments::Action::Convert;
    return parsed;
}

}  // namespace qzt38::cli
