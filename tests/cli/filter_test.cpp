// The filter on scripted input and output: every finished line answered
// before it waits, output byte for byte that of converting each text
// alone, and the first failed write or read ending it.
#include "filter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "each_alone.h"
#include "qzt38/less_ambig.h"
#include "reference_cases.h"
#include "same_bytes.h"
#include "scripted_streams.h"
#include "threshold_inputs.h"
#include "worker_pool.h"

namespace qzt38::cli::test {
namespace {

using each_alone::Expected;

// Line lengths past the program's own sizes: a block of one line this long
// is converted on the threads; a line this long is converted alone, in
// pieces.
const std::size_t kThreadedLine = FilterSizes{}.parallelBlock * 5 / 4;
const std::size_t kLongLine = FilterSizes{}.longLine * 3 / 2;

Expected ConvertEachAlone(Command command, std::string_view input) {
    return each_alone::Convert(command, input);
}

struct FilterRun {
    std::string output;
    std::string diagnostics;
    ExitStatus status;
};

FilterRun Filter(Command command, ByteSource& source, ByteSink* sink = nullptr, const FilterSizes& sizes = {},
                 StringSink* errorSink = nullptr) {
    StringSink output;
    StringSink errors;
    Diagnostics diagnostics(errorSink != nullptr ? *errorSink : errors);
    const ExitStatus status =
        FilterLines(command, source, sink != nullptr ? *sink : output, diagnostics, sizes);
    return {output.text, errorSink != nullptr ? errorSink->text : errors.text, status};
}

// Every line that has arrived whole is answered before the filter waits
// for more input, also when what is waiting is only the start of a line.
struct ReplyCase {
    const char* name;
    std::vector<ScriptedSource::Chunk> chunks;
};

TEST(FilterReplies, EveryFinishedLineBeforeWaiting) {
    const std::string longLine(kThreadedLine, 'K');
    const std::string longerLine(kLongLine, 'K');
    const ReplyCase cases[] = {
        {"the start of the next line waiting",
         {{"Hello\n", true}, {"Wor", true}, {"ld\n", false}, {"x\n", false}}},
        {"a CRLF cut between reads", {{"abc\r", true}, {"\nde", true}, {"f\r\n", false}}},
        {"several lines and a part in one read", {{"a\nb\r\nc\nd", true}, {"e\n", false}}},
        {"a line end alone", {{"abc", true}, {"\n", false}, {"\n", false}}},
        {"after a long line", {{longLine + "\nab", true}, {"c\n", false}}},
        {"after a line converted in pieces", {{longerLine + "\nab", true}, {"c\n", false}}},
    };
    for (const ReplyCase& test : cases) {
        for (const CommandEntry& entry : AllCommands()) {
            const Command command = entry.command;
            for (const bool small : {false, true}) {
                SCOPED_TRACE(std::string(test.name) + ", " + std::string(entry.name) +
                             (small ? ", small sizes" : ""));
                ScriptedSource source;
                for (const ScriptedSource::Chunk& chunk : test.chunks) source.Add(chunk.bytes, chunk.waiting);
                StringSink sink;
                std::size_t waits = 0;
                source.onWait = [&](std::string_view readSoFar) {
                    ++waits;
                    const std::string_view whole = readSoFar.substr(0, readSoFar.rfind('\n') + 1);
                    EXPECT_EQ(sink.text, ConvertEachAlone(command, whole).output) << "before wait " << waits;
                };
                Filter(command, source, &sink, small ? threshold_inputs::Small() : FilterSizes{});
                EXPECT_GT(waits, 0u);
            }
        }
    }
}

// A large input of every kind of line, cut into reads of random sizes.
std::string MixedInput(unsigned seed) {
    std::mt19937 random(seed);
    const std::string_view alphaNum = qzt38::sAlphaNum;
    const std::string_view bodyBytes = "346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwyx";
    const auto pick = [&](std::string_view pool, std::size_t length) {
        std::string s(length, '\0');
        for (char& c : s) c = pool[random() % pool.size()];
        return s;
    };
    std::string input;
    for (int line = 0; line < 200000; ++line) {
        const std::size_t length = random() % 4 == 0 ? random() % 2000 : random() % 24;
        switch (random() % 6) {
            case 0:
            case 1:
                input += pick(alphaNum, length);
                break;
            case 2:
                // An encoder's result, or one spoilt by a byte in its body.
                input += 'p' + pick(bodyBytes, length) + 'p';
                if (random() % 3 == 0) input[input.size() - 1 - random() % (length + 1)] = '0';
                break;
            case 3:
                // Any byte but LF, a CR or the frame's end included.
                for (std::size_t i = 0; i < length; ++i) {
                    const char c = static_cast<char>(1 + random() % 255);
                    input += c == '\n' ? '\r' : c;
                }
                break;
            case 4:
                input += 'p' + pick("x", length) + 'p';
                break;
            default:
                break;  // an empty line
        }
        input += random() % 5 == 0 ? "\r\n" : "\n";
    }
    // Lines long enough to be converted in pieces, in halves of the length
    // from which they are: valid ones, one refused late, one refused early
    // and dropped while it arrives, and escape pairs across every cut.
    const std::size_t half = FilterSizes{}.longLine / 2;
    input += pick(alphaNum, 5 * half + 3) + "\n";
    input += 'p' + pick(bodyBytes, 6 * half) + "p\r\n";
    input += std::string(3 * half, 'x') + "0\n";
    input += 'p' + std::string(4 * half + 1, 'x') + "p\n";
    input += pick(alphaNum, 3 * half) + '.' + pick(alphaNum, half) + "\n";
    input += std::string(9 * half, '\0') + "\n";
    input += 'p' + std::string(9 * half, '\0') + "\r\n";
    input += "last\r";  // a CR at the end of input belongs to the text
    return input;
}

// The ways a whole input reaches the filter: mapped, or read at any place
// by the threads, as a regular file is.
constexpr struct {
    const char* name;
    bool readsAt;
} kWholeInputs[] = {{"mapped", false}, {"read in parts", true}};

// Runs the filter on `input` read in pieces of random sizes, at most
// `longestRead`, and whole in each way, and holds all to converting each
// text alone.
void ExpectSameAsEachAlone(const std::string& input, const FilterSizes& sizes = {},
                           std::size_t longestRead = 3 << 20) {
    for (const CommandEntry& entry : AllCommands()) {
        const Command command = entry.command;
        const Expected expected = ConvertEachAlone(command, input);
        for (std::size_t way = 0; way <= std::size(kWholeInputs); ++way) {
            const bool mapped = way > 0;
            SCOPED_TRACE(std::string(entry.name) + ", " + (mapped ? kWholeInputs[way - 1].name : "read"));
            ScriptedSource reads;
            std::mt19937 random(7);
            for (std::size_t at = 0; at < input.size();) {
                const std::size_t size = 1 + random() % (random() % 8 == 0 ? longestRead : 4096);
                reads.Add(input.substr(at, size), random() % 3 != 0);
                at += size;
            }
            WholeSource whole(input, mapped && kWholeInputs[way - 1].readsAt);
            const FilterRun run =
                mapped ? Filter(command, whole, nullptr, sizes) : Filter(command, reads, nullptr, sizes);
            ASSERT_EQ(run.output.size(), expected.output.size());
            EXPECT_TRUE(SameBytes(run.output, expected.output));
            EXPECT_EQ(run.diagnostics, expected.diagnostics);
            EXPECT_EQ(run.status, expected.status);
        }
    }
}

TEST(FilterOutput, ByteForByteThatOfEachTextAlone) {
    ExpectSameAsEachAlone(MixedInput(38));
}

TEST(FilterOutput, ALongLastLineWithoutAnEnd) {
    const std::string longLine(kLongLine, 'K');
    const std::string cases[] = {longLine, "ab\n" + longLine + "\r", "p" + longLine + "x",
                                 "\r\n" + longLine + "0"};
    for (const std::string& input : cases) ExpectSameAsEachAlone(input);
}

// A long line whose first refused byte is a CR that is no line end keeps
// its refusal while the rest of it is dropped: the line end that comes
// later makes no CRLF of what stands in for it.
TEST(FilterOutput, ALongRefusedLineWhoseFirstRefusedByteIsACR) {
    const std::string longLine(kLongLine, 'b');
    const std::string cases[] = {"a\r" + longLine + "\n",    "a\r\r" + longLine + "\n",
                                 "\r" + longLine + "\r\n",   "p\r" + longLine + "p\n",
                                 "p\r\rp" + longLine + "\n", "\r\r" + longLine + "p\n",
                                 "ab\n\r" + longLine + ".\n"};
    for (const std::string& input : cases) {
        SCOPED_TRACE(input.substr(0, 8));
        ExpectSameAsEachAlone(input, {}, 64 << 10);
    }
}

// A long line to decode whose frame ends in a byte that is no body byte,
// with a read's end between its CR and LF: while the LF has not arrived, the
// last two bytes may be the frame's end and the CR of the line end, so that
// the frame's end is not taken for a refused body byte. The frame's end and
// the CR arrive in one read or the CR alone.
TEST(FilterOutput, ALongLineWhoseFrameEndIsNoBodyByteBeforeACRLFCutBetweenReads) {
    const FilterSizes sizes = threshold_inputs::Small();
    for (const char frameEnd : {'.', '0', ' ', '\xff'}) {
        for (std::size_t length = 2 * sizes.longLine; length < 2 * sizes.longLine + sizes.read; ++length) {
            const std::string line = 'p' + std::string(length, 'K') + frameEnd;
            SCOPED_TRACE(line.substr(line.size() - 3) + " of " + std::to_string(line.size()));
            ScriptedSource source;
            source.Add(line + "\r");
            source.Add("\nHello\n");
            const FilterRun run = Filter(Command::Decode, source, nullptr, sizes);
            const Expected expected = ConvertEachAlone(Command::Decode, line + "\r\nHello\n");
            EXPECT_EQ(run.output, expected.output);
            EXPECT_EQ(run.status, expected.status);
        }
    }
}

// With small sizes a few kilobytes reach every path: lines in pieces, lines
// dropped while they arrive, blocks read ahead and blocks of a mapping,
// windows moved on; odd bytes sit at the pieces' edges.
TEST(FilterOutput, LinesAroundEverySizeAtSmallSizes) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        FilterSizes sizes = threshold_inputs::Small();
        // Half of the mapped inputs count as small files.
        if (seed % 2 == 1) sizes.bigFile = std::size_t{1} << 30;
        // A file's blocks one at a time or several, in parts sized by the
        // least part, by the lines of the block before, or two a block.
        sizes.fileBlocks = 1 + seed % 4;
        if (seed % 3 == 0) sizes.filePart = std::size_t{1} << 20;
        if (seed % 3 == 1) sizes.partLines = 3;
        ExpectSameAsEachAlone(threshold_inputs::Input(sizes, seed), sizes, 3 * sizes.longLine);
    }
}

// At the smallest sizes every line, the empty one too, is converted in
// pieces of a byte.
TEST(FilterOutput, EveryLineInPiecesAtTheSmallestSizes) {
    FilterSizes sizes = threshold_inputs::Small();
    sizes.longLine = 1;
    sizes.piece = 1;
    // On one processor too, where the caller runs every task in order.
    for (const std::size_t processors : {std::size_t{1}, UsableProcessors()}) {
        sizes.processors = processors;
        ExpectSameAsEachAlone("\r\n\nb\npp\np\r\npx3p\nx\n\r\r\nHello\n\n", sizes, 3);
    }
}

// Check gathers its reports: a block of failing texts takes a write of
// reports, not one for each.
TEST(FilterOutput, CheckWritesItsReportsInBatches) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += i % 2 == 0 ? "a b\n" : "Key\n";
    WholeSource whole(input);
    StringSink errors;
    const FilterRun run = Filter(Command::Check, whole, nullptr, {}, &errors);
    EXPECT_EQ(run.diagnostics, ConvertEachAlone(Command::Check, input).diagnostics);
    EXPECT_LT(errors.writes, 100u);
}

// Each batch of check's reports goes out right after the line of the last
// failing text of its batch: with output and reports in one stream, the
// lines before a batch number its last report, and no report comes before
// its own line. Failing texts stand first, last and side by side in the
// small blocks, among CRLF ends and refused texts.
TEST(FilterOutput, CheckReportsFollowTheirLines) {
    const char* const texts[] = {"a b", "Key", "x\r", "pp", "p"};
    std::mt19937 random(5);
    std::string input;
    for (int i = 0; i < 3000; ++i)
        input += std::string(texts[random() % 5]) + (random() % 4 == 0 ? "\r\n" : "\n");
    const Expected expected = ConvertEachAlone(Command::Check, input);
    ASSERT_FALSE(expected.diagnostics.empty());
    for (const FilterSizes& sizes : {threshold_inputs::Small(), FilterSizes{}}) {
        WholeSource whole(input);
        StringSink both;
        Filter(Command::Check, whole, &both, sizes, &both);
        std::string output;
        std::string reports;
        std::size_t lines = 0;
        std::size_t reportsBefore = 0;  // reports seen before the current batch
        std::size_t lastNumber = 0;     // of the report before in this batch
        std::string_view rest = both.text;
        while (!rest.empty()) {
            const std::string_view line = rest.substr(0, rest.find('\n') + 1);
            rest.remove_prefix(line.size());
            const bool report = line.starts_with("lessambig: text ");
            if (!report) {
                ASSERT_TRUE(reportsBefore == reports.size() || lastNumber == lines) << "after line " << lines;
                reportsBefore = reports.size();
                output += line;
                ++lines;
                continue;
            }
            lastNumber = std::stoul(std::string(line.substr(16)));
            ASSERT_LE(lastNumber, lines);
            reports += line;
        }
        EXPECT_TRUE(reportsBefore == reports.size() || lastNumber == lines);
        EXPECT_TRUE(SameBytes(output, expected.output));
        EXPECT_EQ(reports, expected.diagnostics);
    }
}

// Texts given as arguments, every text of the reference cases among them,
// are answered and reported as each text alone, by every command.
TEST(FilterTexts, SameAsEachTextAlone) {
    std::vector<std::string> kept;
    for (const cases::ReferenceCase& test : cases::LoadReferenceCases()) {
        for (const std::string& text : {test.input, test.result})
            if (text.find('\n') == std::string::npos) kept.push_back(text);
    }
    const std::vector<std::string_view> texts(kept.begin(), kept.end());
    for (const CommandEntry& entry : AllCommands()) {
        SCOPED_TRACE(entry.name);
        StringSink out;
        StringSink errors;
        Diagnostics diagnostics(errors);
        const ExitStatus status = ConvertTexts(entry.command, texts, out, diagnostics);
        const Expected expected = each_alone::ConvertEach(entry.command, texts);
        EXPECT_TRUE(SameBytes(out.text, expected.output));
        EXPECT_EQ(errors.text, expected.diagnostics);
        EXPECT_EQ(status, expected.status);
    }
}

// The first failed write ends the filter, with one message that names the
// fault, even while input never ends.
struct WriteFault {
    const char* name;
    std::size_t room;  // bytes written before the fault
    int error;
};

TEST(FilterFaults, FirstFailedWriteEndsIt) {
    const WriteFault faults[] = {
        {"full device", 0, ENOSPC},
        {"closed output", 0, EBADF},
        {"broken pipe after some output", 3 << 20, EPIPE},
        {"a write that takes nothing", 100, EIO},
    };
    const std::size_t kRunaway = std::size_t{512} << 20;
    for (const WriteFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        EndlessSource source("Key0\n", kRunaway);
        StringSink sink(fault.room, fault.error);
        const FilterRun run = Filter(Command::Encode, source, &sink);
        EXPECT_EQ(run.status, ExitStatus::InputOutput);
        EXPECT_EQ(run.diagnostics,
                  "lessambig: writing standard output: " + std::string(std::strerror(fault.error)) + "\n");
        EXPECT_EQ(sink.failedWrites, 1u);
        EXPECT_LT(source.BytesRead(), std::size_t{64} << 20) << "went on reading after the fault";
        std::string expected;
        while (expected.size() < sink.text.size()) expected += "pKeyx4p\n";
        EXPECT_TRUE(SameBytes(sink.text, std::string_view(expected).substr(0, sink.text.size())));
    }
}

// A write or a read that fails at or next to the edge of a long line's
// piece ends the filter as anywhere else: one message, and what was written
// is the start of the right output.
TEST(FilterFaults, FaultsAtThePiecesEdges) {
    const FilterSizes sizes = threshold_inputs::Small();
    const std::string input = "Hello\n" + std::string(5 * sizes.longLine + 3, 'x') + "\nabc\n" + "p" +
                              std::string(4 * sizes.longLine, 'x') + "p\n";
    for (const CommandEntry& entry : AllCommands()) {
        const Command command = entry.command;
        const std::string expected = ConvertEachAlone(command, input).output;
        for (std::size_t room = 0; room < expected.size(); room += sizes.piece) {
            for (std::size_t near = room > 0 ? room - 1 : 0; near <= room + 1; ++near) {
                for (const auto& way : kWholeInputs) {
                    SCOPED_TRACE(std::string(entry.name) + ", " + way.name + ", room " +
                                 std::to_string(near));
                    WholeSource whole(input, way.readsAt);
                    StringSink sink(near, ENOSPC);
                    const FilterRun run = Filter(command, whole, &sink, sizes);
                    EXPECT_EQ(run.status, ExitStatus::InputOutput);
                    EXPECT_EQ(run.diagnostics, "lessambig: writing standard output: " +
                                                   std::string(std::strerror(ENOSPC)) + "\n");
                    EXPECT_EQ(sink.text, expected.substr(0, sink.text.size()));
                }
            }
        }
        for (std::size_t cut = sizes.piece; cut < input.size(); cut += sizes.piece) {
            SCOPED_TRACE(std::string(entry.name) + ", read fails at " + std::to_string(cut));
            ScriptedSource source;
            source.Add(input.substr(0, cut));
            source.failWith = EIO;
            const FilterRun run = Filter(command, source, nullptr, sizes);
            const std::string_view arrived = std::string_view(input).substr(0, cut);
            EXPECT_EQ(run.output,
                      ConvertEachAlone(command, arrived.substr(0, arrived.rfind('\n') + 1)).output);
            EXPECT_EQ(run.status, ExitStatus::InputOutput);
        }
    }
}

TEST(FilterFaults, FailedReadAnswersTheWholeLinesBeforeIt) {
    for (const CommandEntry& entry : AllCommands()) {
        const Command command = entry.command;
        ScriptedSource source;
        source.Add("Hello\npp\nunfin");
        source.failWith = EIO;
        const FilterRun run = Filter(command, source);
        EXPECT_EQ(run.output, ConvertEachAlone(command, "Hello\npp\n").output);
        EXPECT_EQ(run.diagnostics,
                  "lessambig: reading standard input: " + std::string(std::strerror(EIO)) + "\n");
        EXPECT_EQ(run.status, ExitStatus::InputOutput);
    }
}

// A file read in parts whose reads fail from some byte on: the same
// message, the blocks before printed whole, none of the one that failed.
class FailingParts final : public ByteSource {
  public:
    FailingParts(std::string_view bytes, std::size_t failsFrom) : bytes_(bytes), failsFrom_(failsFrom) {}
    long Read(char*, std::size_t) override { return 0; }
    bool Waiting() override { return true; }
    std::size_t MappableSize() override { return bytes_.size(); }
    // A line longer than a block is mapped.
    std::string_view Map(std::size_t from, std::size_t size) override { return bytes_.substr(from, size); }
    bool ReadsAt() const override { return true; }
    long ReadAt(std::size_t from, char* into, std::size_t size) override {
        if (from + size > failsFrom_) return -EIO;
        std::memcpy(into, bytes_.data() + from, size);
        return static_cast<long>(size);
    }

  private:
    std::string_view bytes_;
    std::size_t failsFrom_;
};

TEST(FilterFaults, AFailedReadOfAPart) {
    FilterSizes sizes = threshold_inputs::Small();
    sizes.processors = 3;
    const std::string input = threshold_inputs::Input(sizes, 5);
    for (const CommandEntry& entry : AllCommands()) {
        const std::string expected = ConvertEachAlone(entry.command, input).output;
        for (const std::size_t failsFrom : {std::size_t{0}, input.size() / 4, input.size() / 2}) {
            SCOPED_TRACE(std::string(entry.name) + ", from " + std::to_string(failsFrom));
            FailingParts source(input, failsFrom);
            const FilterRun run = Filter(entry.command, source, nullptr, sizes);
            EXPECT_EQ(run.status, ExitStatus::InputOutput);
            // Check's reports of the lines printed come before.
            EXPECT_TRUE(run.diagnostics.ends_with(
                "lessambig: reading standard input: " + std::string(std::strerror(EIO)) + "\n"))
                << run.diagnostics;
            EXPECT_LT(run.output.size(), expected.size());
            EXPECT_EQ(run.output, expected.substr(0, run.output.size()));
        }
    }
}

TEST(FilterFaults, WorstStatusWins) {
    ScriptedSource source;
    source.Add("a b\n");    // refused: 1
    source.failWith = EIO;  // and a read error: 4
    EXPECT_EQ(Filter(Command::Encode, source).status, ExitStatus::InputOutput);
}

}  // namespace
}  // namespace qzt38::cli::test
