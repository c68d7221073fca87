// The filter on any input, at sizes small enough (chosen by the input's first
// bytes) that a fuzz input reaches every path: lines converted in pieces,
// refused lines dropped while they arrive, blocks read ahead, windows of a
// mapped file. Read in cuts that the input chooses, and mapped, its output,
// reports and status are those of the core's batch call on the whole input,
// which fuzz_lines holds to one plain conversion per text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filter.h"
#include "qzt38/less_ambig.h"
#include "scripted_streams.h"

namespace {

using qzt38::cli::AllCommands;
using qzt38::cli::ByteSource;
using qzt38::cli::CommandEntry;
using qzt38::cli::Diagnostics;
using qzt38::cli::ExitStatus;
using qzt38::cli::FilterLines;
using qzt38::cli::FilterSizes;
using qzt38::cli::VerdictKind;
using qzt38::cli::test::ScriptedSource;
using qzt38::cli::test::StringSink;
using qzt38::cli::test::WholeSource;

struct Expected {
    std::string output;
    std::string diagnostics;
    ExitStatus status = ExitStatus::Converted;
};

Expected BatchOf(const CommandEntry& command, std::string_view input) {
    Expected expected;
    std::vector<std::size_t> failed;
    command.convertBlock(input, expected.output, &failed);
    if (!failed.empty()) expected.status = ExitStatus::Refused;
    if (command.verdicts != VerdictKind::RoundTrip) return expected;
    std::vector<std::string_view> results;
    for (std::string_view rest = expected.output; !rest.empty(); rest.remove_prefix(rest.find('\n') + 1))
        results.push_back(rest.substr(0, rest.find('\n')));
    for (std::size_t index : failed)
        expected.diagnostics +=
            "lessambig: text " + std::to_string(index + 1) +
            (results[index] == qzt38::kInvalidInputText ? " is refused by the encoder\n"
                                                        : " does not survive the round trip\n");
    return expected;
}

void Expect(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const CommandEntry& command = AllCommands()[data[0] % AllCommands().size()];
    FilterSizes sizes;
    sizes.piece = 1 + data[1] % 16;
    sizes.longLine = 2 + data[2] % 64;
    sizes.block = 16 + data[3] % 128;
    sizes.fileBlock = 16 + data[3] / 2 % 128;
    sizes.parallelBlock = 1 + data[1] / 16 % 32;
    sizes.read = 1 + data[2] / 64 * 13;
    sizes.window = 1 + data[1] % 200;
    sizes.searchPiece = 1 + data[2] % 5;
    // Threads for a quarter of the inputs: starting them is most of a run.
    sizes.processors = data[0] / 3 % 4 == 0 ? 3 : 1;
    const std::string_view input(reinterpret_cast<const char*>(data) + 4, size - 4);
    const Expected expected = BatchOf(command, input);
    for (const bool mapped : {false, true}) {
        ScriptedSource reads;
        for (std::size_t at = 0, k = 0; at < input.size(); ++k) {
            const std::size_t cut = 1 + static_cast<std::uint8_t>(input[k % input.size()]) % 50;
            reads.Add(std::string(input.substr(at, cut)), k % 3 != 0);
            at += cut;
        }
        WholeSource whole(input);
        StringSink out;
        StringSink errors;
        Diagnostics diagnostics(errors);
        const ExitStatus status = FilterLines(
            command.command, mapped ? static_cast<ByteSource&>(whole) : reads, out, diagnostics, sizes);
        Expect(out.text == expected.output);
        Expect(errors.text == expected.diagnostics);
        Expect(status == expected.status);
    }
    return 0;
}
