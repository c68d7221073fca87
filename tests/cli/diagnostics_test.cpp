// The filter's messages: control bytes taken from the command line reach
// standard error escaped, never raw; reports kept are written at once.
#include "diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "scripted_streams.h"

namespace qzt38::cli::test {
namespace {

struct EscapeCase {
    std::string argument;
    std::string said;
};

TEST(Diagnostics, ControlBytesArePrintedEscaped) {
    const EscapeCase cases[] = {
        {"\x1b]0;x\a", "\\x1b]0;x\\x07"},
        {"tab\there\rand\x7f", "tab\\x09here\\x0dand\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9 stays", "caf\xc3\xa9 stays"},
    };
    for (const EscapeCase& test : cases) {
        StringSink sink;
        Diagnostics diagnostics(sink);
        diagnostics.Say("unknown command '%.*s'", static_cast<int>(test.argument.size()),
                        test.argument.data());
        EXPECT_EQ(sink.text, "lessambig: unknown command '" + test.said + "'\n");
    }
}

TEST(Diagnostics, KeptMessagesGoOutInOneWrite) {
    StringSink sink;
    Diagnostics diagnostics(sink);
    diagnostics.Add("text %d", 1);
    diagnostics.Add("text %d", 2);
    EXPECT_EQ(sink.writes, 0u);
    diagnostics.Send();
    diagnostics.Send();
    EXPECT_EQ(sink.writes, 1u);
    EXPECT_EQ(sink.text, "lessambig: text 1\nlessambig: text 2\n");
}

}  // namespace
}  // namespace qzt38::cli::test
