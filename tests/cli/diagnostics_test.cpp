// The filter's messages: control bytes taken from the command line reach
// standard error escaped, never raw; reports kept are written at once; a
// broken scheme is told like any other message.
#include "diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "broken_scheme_report.h"
#include "qzt38/coding_scheme.h"
#include "qzt38/internal/scheme.h"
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

// A message said at once goes out in a write of its own and leaves the
// kept ones to go at Send.
TEST(Diagnostics, SaidAtOnceAloneAndEscaped) {
    StringSink sink;
    Diagnostics diagnostics(sink);
    diagnostics.Add("text %d", 1);
    diagnostics.SayAtOnce("bad \\ %s", "\x1b[2J");
    EXPECT_EQ(sink.text, "lessambig: bad \\\\ \\x1b[2J\n");
    EXPECT_EQ(sink.writes, 1u);
    diagnostics.Send();
    EXPECT_EQ(sink.text, "lessambig: bad \\\\ \\x1b[2J\nlessambig: text 1\n");
}

// A broken scheme found by a conversion is said through the diagnostics,
// escaped as any message; once the report is gone, its reaction is too.
TEST(Diagnostics, ABrokenSchemeIsReportedThroughThem) {
    const qzt38::internal::SchemeConstants broken{"0oO1lLiI5sS2zZx", 'x', 'p', qzt38::sAlphaNum};
    StringSink sink;
    Diagnostics diagnostics(sink);
    const BrokenSchemeReaction before = SetBrokenSchemeReaction(nullptr);
    {
        const BrokenSchemeReport report(diagnostics);
        EXPECT_FALSE(report.Seen());
        static_cast<void>(qzt38::internal::EncodeToLessAmbigUsing(broken, "abc"));
        EXPECT_TRUE(report.Seen());
        EXPECT_EQ(sink.text, "lessambig: " + std::string(kImpossibleSchemeMessage) + "\n");
        // Whatever the message, it reaches standard error escaped.
        const BrokenSchemeReaction installed = SetBrokenSchemeReaction(nullptr);
        SetBrokenSchemeReaction(installed);
        sink.text.clear();
        installed("a\ab");
        EXPECT_EQ(sink.text, "lessambig: a\\x07b\n");
    }
    EXPECT_EQ(SetBrokenSchemeReaction(before), nullptr);
}

}  // namespace
}  // namespace qzt38::cli::test
