// The command line as the help describes it.
#include "arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qzt38::cli::test {
namespace {

using Action = Arguments::Action;

// One command line and what parsing it must give. The rows fill the fields by position, so a new
// or moved field shifts the meaning of each row.
struct ArgumentsCase {
    std::vector<std::string_view> args;
    Action action;
    // Filler unless the action is Convert: the Help, Version and UsageError rows all say Encode,
    // even the one whose arguments start with "decode".
    Command command;
    // The texts in order, without the command and without the "--" that ends the options.
    std::vector<std::string_view> texts;
    // Compared in every row, so it must stay empty where no usage error is expected.
    std::string fault;
};

TEST(Arguments, AsTheHelpSays) {
    // Some rows settle which finding wins: "frob" followed by "--help" gives Help, not the unknown
    // command. TEXT numbers count from 1 and leave out the command, so in "decode", "ok", "\n0b"
    // the line break is in TEXT 2.
    const ArgumentsCase cases[] = {
        {{"encode"}, Action::Convert, Command::Encode, {}, ""},
        {{"decode", "pp", "px3p"}, Action::Convert, Command::Decode, {"pp", "px3p"}, ""},
        {{"check", ""}, Action::Convert, Command::Check, {""}, ""},
        {{"--help"}, Action::Help, Command::Encode, {}, ""},
        {{"-h"}, Action::Help, Command::Encode, {}, ""},
        {{"--version"}, Action::Version, Command::Encode, {}, ""},
        // Options may follow the command, and the first one decides.
        {{"encode", "--help"}, Action::Help, Command::Encode, {}, ""},
        {{"encode", "abc", "--version", "--bogus"}, Action::Version, Command::Encode, {}, ""},
        {{"frob", "--help"}, Action::Help, Command::Encode, {}, ""},
        // After "--" everything is a text, a lone "-" is one anyway.
        {{"encode", "--", "--help", "-x"}, Action::Convert, Command::Encode, {"--help", "-x"}, ""},
        {{"--", "decode", "-"}, Action::Convert, Command::Decode, {"-"}, ""},
        {{"encode", "-"}, Action::Convert, Command::Encode, {"-"}, ""},
        // A CR alone does not end a line, so it may stand in a text.
        {{"encode", "abc\r"}, Action::Convert, Command::Encode, {"abc\r"}, ""},
        // Usage errors, each naming its fault.
        {{}, Action::UsageError, Command::Encode, {}, "missing command: encode, decode or check"},
        {{"--"}, Action::UsageError, Command::Encode, {}, "missing command: encode, decode or check"},
        {{"frob"}, Action::UsageError, Command::Encode, {}, "unknown command 'frob'"},
        {{"Encode"}, Action::UsageError, Command::Encode, {}, "unknown command 'Encode'"},
        {{"--frob"}, Action::UsageError, Command::Encode, {}, "unrecognized option '--frob'"},
        {{"encode", "-abc"}, Action::UsageError, Command::Encode, {}, "invalid option '-abc'"},
        {{"--bogus", "--help"}, Action::UsageError, Command::Encode, {}, "unrecognized option '--bogus'"},
        {{"decode", "ok", "\n0b"}, Action::UsageError, Command::Encode, {}, "TEXT 2 holds a line break"},
        {{"encode", "a\r\n"}, Action::UsageError, Command::Encode, {}, "TEXT 1 holds a line break"},
    };
    for (const ArgumentsCase& test : cases) {
        std::string line;
        // The brackets keep empty arguments visible in a failure's trace: "check" with an empty
        // text reads " [check] []".
        for (std::string_view arg : test.args) line += " [" + std::string(arg) + "]";
        SCOPED_TRACE(line);
        const Arguments parsed = ParseArguments(test.args);
        EXPECT_EQ(parsed.action, test.action);
        EXPECT_EQ(parsed.fault, test.fault);
        // The checks above do not stop the test, so a wrong action is reported and the remaining
        // rows still run.
        if (test.action != Action::Convert) continue;
        EXPECT_EQ(parsed.command, test.command);
        EXPECT_EQ(parsed.texts, test.texts);
    }
}

// Each command by the name its entry gives it, with a text.
TEST(Arguments, EveryCommandByItsName) {
    for (const CommandEntry& entry : AllCommands()) {
        SCOPED_TRACE(entry.name);
        const Arguments parsed = ParseArguments({entry.name, "pp"});
        EXPECT_EQ(parsed.action, Action::Convert);
        EXPECT_EQ(parsed.command, entry.command);
        EXPECT_EQ(parsed.texts, std::vector<std::string_view>{"pp"});
        EXPECT_EQ(CommandNamed(entry.name), &entry);
    }
}

}  // namespace
}  // namespace qzt38::cli::test
