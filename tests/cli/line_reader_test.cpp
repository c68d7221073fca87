// The reader drops a long refused line while it arrives, keeping a short
// stand-in with the same result, whether it reads waiting for input or
// only what is waiting.
#include "line_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "refusal_spotter.h"
#include "scripted_streams.h"
#include "text_verdicts.h"
#include "threshold_inputs.h"

namespace qzt38::cli::test {
namespace {

struct RefusedLine {
    const char* name;
    Command command;
    LongLineStrategy strategy;
    std::string line;  // without its LF
};

std::string ResultOf(Command command, std::string_view line) {
    ConvertedTexts converted;
    ConvertText(command, line, converted);
    return converted.results;
}

TEST(LineReader, KeepsAStandInForALongRefusedLine) {
    const FilterSizes sizes = threshold_inputs::Small();
    const std::string body(20 * sizes.longLine, 'K');
    // A line is searched from the long-line size on, and what is waiting
    // is read only while less than a block is kept.
    const std::string head(sizes.longLine + 5, 'K');
    ASSERT_LT(head.size() + 2 * sizes.read, sizes.block);
    const RefusedLine cases[] = {
        {"encode, a blank", Command::Encode, LongLineStrategy::Encode, head + " " + body},
        {"encode, a CR", Command::Encode, LongLineStrategy::Encode, "Key\r" + body},
        {"decode, a blank", Command::Decode, LongLineStrategy::Decode, "p" + head + " " + body + "p"},
        {"decode, a CR", Command::Decode, LongLineStrategy::Decode, "pK\r" + body + "p"},
    };
    for (const RefusedLine& refused : cases) {
        for (const bool waits : {false, true}) {
            SCOPED_TRACE(std::string(refused.name) + (waits ? ", waiting" : ", what is waiting"));
            ScriptedSource source;
            for (std::size_t at = 0; at < refused.line.size(); at += sizes.read)
                source.Add(refused.line.substr(at, sizes.read));
            source.Add("\nHello\n");
            SchemeRefusalSpotter spotter(refused.strategy);
            LineReader in(source, spotter, sizes);
            // Reading what is waiting stops at a block's size when nothing
            // is dropped.
            for (int reads = 0; !in.HasLines() && reads < 100000; ++reads) {
                if (waits) {
                    ASSERT_TRUE(in.ReadWaiting());
                } else {
                    ASSERT_TRUE(in.ReadAvailable());
                }
            }
            ASSERT_TRUE(in.HasLines());
            ByteBuffer lines;
            in.Take(lines);
            const std::string_view taken = lines.View();
            ASSERT_LT(taken.size(), sizes.longLine);
            const std::string_view standIn = taken.substr(0, taken.find('\n'));
            EXPECT_EQ(ResultOf(refused.command, standIn), ResultOf(refused.command, refused.line));
        }
    }
}

}  // namespace
}  // namespace qzt38::cli::test
