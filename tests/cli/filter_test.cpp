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

#include "qzt38/less_ambig.h"
#include "scripted_streams.h"

namespace {

// The lines of some input as the filter cuts them: at LF, with a CR right
// before an LF dropped, the last line kept even without an LF.
std::vector<std::string_view> LinesOf(std::string_view input) {
    std::vector<std::string_view> lines;
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back(input);
            break;
        }
        lines.push_back(input.substr(0, lf > 0 && input[lf - 1] == '\r' ? lf - 1 : lf));
        input.remove_prefix(lf + 1);
    }
    return lines;
}

// What the filter prints and reports, worked out one text at a time.
struct Expected {
    std::string output;
    std::string diagnostics;
    ExitStatus status = ExitStatus::Converted;
};

Expected ConvertEachAlone(Command command, std::string_view input) {
    Expected expected;
    std::size_t number = 0;
    for (std::string_view line : LinesOf(input)) {
        ++number;
        std::string result;
        const char* failure = nullptr;
        if (command == Command::Decode) {
            result = qzt38::DecodeFromLessAmbig(line);
            if (result.starts_with(qzt38::kUnacceptableInputPrefix)) failure = "";
        } else {
            result = qzt38::EncodeToLessAmbig(line);
            if (result == qzt38::kInvalidInputText) {
                failure = "is refused by the encoder";
            } else if (command == Command::Check && qzt38::DecodeFromLessAmbig(result) != line) {
                failure = "does not survive the round trip";
            }
        }
        expected.output += result + '\n';
        if (failure == nullptr) continue;
        expected.status = ExitStatus::Refused;
        if (command == Command::Check)
            expected.diagnostics += "lessambig: text " + std::to_string(number) + " " + failure + "\n";
    }
    return expected;
}

struct FilterRun {
    std::string output;
    std::string diagnostics;
    ExitStatus status;
};

FilterRun Filter(Command command, ByteSource& source, ByteSink* sink = nullptr) {
    StringSink output;
    StringSink errors;
    Diagnostics diagnostics(errors);
    const ExitStatus status = FilterLines(command, source, sink != nullptr ? *sink : output, diagnostics);
    return {output.text, errors.text, status};
}

constexpr Command kCommands[] = {Command::Encode, Command::Decode, Command::Check};

// Every line that has arrived whole is answered before the filter waits
// for more input, also when what is waiting is only the start of a line.
struct ReplyCase {
    const char* name;
    std::vector<ScriptedSource::Chunk> chunks;
};

TEST(FilterReplies, EveryFinishedLineBeforeWaiting) {
    const std::string longLine(300 << 10, 'K');
    const std::string longerLine(3 << 20, 'K');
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
        for (Command command : kCommands) {
            SCOPED_TRACE(std::string(test.name) + ", command " + std::to_string(static_cast<int>(command)));
            ScriptedSource source;
            for (const ScriptedSource::Chunk& chunk : test.chunks) source.Add(chunk.bytes, chunk.waiting);
            StringSink sink;
            std::size_t waits = 0;
            source.onWait = [&](std::string_view readSoFar) {
                ++waits;
                const std::string_view whole = readSoFar.substr(0, readSoFar.rfind('\n') + 1);
                EXPECT_EQ(sink.text, ConvertEachAlone(command, whole).output) << "before wait " << waits;
            };
            Filter(command, source, &sink);
            EXPECT_GT(waits, 0u);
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
    // Lines long enough to be converted in pieces: valid ones, one refused
    // late, one refused early and dropped while it arrives, and escape
    // pairs across every cut.
    input += pick(alphaNum, (5 << 20) + 3) + "\n";
    input += 'p' + pick(bodyBytes, 6 << 20) + "p\r\n";
    input += std::string(3 << 20, 'x') + "0\n";
    input += 'p' + std::string((4 << 20) + 1, 'x') + "p\n";
    input += pick(alphaNum, 3 << 20) + '.' + pick(alphaNum, 1 << 20) + "\n";
    input += std::string(9 << 20, '\0') + "\n";
    input += 'p' + std::string(9 << 20, '\0') + "\r\n";
    input += "last\r";  // a CR at the end of input belongs to the text
    return input;
}

// Runs the filter on `input` read in pieces of random sizes and mapped
// whole, and holds both to converting each text alone.
void ExpectSameAsEachAlone(const std::string& input) {
    for (Command command : kCommands) {
        const Expected expected = ConvertEachAlone(command, input);
        for (const bool mapped : {false, true}) {
            SCOPED_TRACE("command " + std::to_string(static_cast<int>(command)) +
                         (mapped ? ", mapped" : ", read"));
            ScriptedSource reads;
            std::mt19937 random(7);
            for (std::size_t at = 0; at < input.size();) {
                const std::size_t size = 1 + random() % (random() % 8 == 0 ? 3 << 20 : 4096);
                reads.Add(input.substr(at, size));
                at += size;
            }
            WholeSource whole(input);
            const FilterRun run = mapped ? Filter(command, whole) : Filter(command, reads);
            ASSERT_EQ(run.output.size(), expected.output.size());
            EXPECT_TRUE(run.output == expected.output);
            EXPECT_EQ(run.diagnostics, expected.diagnostics);
            EXPECT_EQ(run.status, expected.status);
        }
    }
}

TEST(FilterOutput, ByteForByteThatOfEachTextAlone) {
    ExpectSameAsEachAlone(MixedInput(38));
}

TEST(FilterOutput, ALongLastLineWithoutAnEnd) {
    const std::string longLine(3 << 20, 'K');
    const std::string cases[] = {longLine, "ab\n" + longLine + "\r", "p" + longLine + "x",
                                 "\r\n" + longLine + "0"};
    for (const std::string& input : cases) ExpectSameAsEachAlone(input);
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
        EXPECT_TRUE(sink.text == expected.substr(0, sink.text.size()));
    }
}

TEST(FilterFaults, FailedReadAnswersTheWholeLinesBeforeIt) {
    for (Command command : kCommands) {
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

TEST(FilterFaults, WorstStatusWins) {
    ScriptedSource source;
    source.Add("a b\n");    // refused: 1
    source.failWith = EIO;  // and a read error: 4
    EXPECT_EQ(Filter(Command::Encode, source).status, ExitStatus::InputOutput);
}

}  // namespace
