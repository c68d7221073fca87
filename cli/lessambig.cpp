// lessambig: the less-ambiguous conversions as a filter for scripts.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "block_converter.h"
#include "block_reader.h"
#include "convert_lines.h"
#include "output.h"
#include "qzt38/less_ambig.h"
#include "worker_pool.h"

namespace {

constexpr const char* kVersion = "lessambig 1.0.0";
constexpr const char* kUsage =
    "Usage: lessambig encode [TEXT...]\n"
    "       lessambig decode [TEXT...]\n"
    "       lessambig check  [TEXT...]\n"
    "\n"
    "Converts each TEXT, or with none each line of standard input (LF or CRLF), and prints each\n"
    "result on a line of its own.\n"
    "  encode  a string of ASCII letters and digits to its less-ambiguous text (Hello -> pHex9x9x6p)\n"
    "  decode  a less-ambiguous text back to the string it stands for\n"
    "  check   encode, decode again and compare; prints the less-ambiguous text and reports every\n"
    "          mismatch on standard error\n"
    "Use -- before a TEXT that begins with a hyphen.\n"
    "\n"
    "Exit status: 0 when every text converted; 1 when any text was refused or failed the check\n"
    "(its result is still printed); 2 for a usage error; 3 for a broken coding scheme.\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n";

std::atomic<bool> gBrokenScheme{false};

void ReportBrokenScheme(std::string_view message) {
    gBrokenScheme = true;
    std::fprintf(stderr, "lessambig: %.*s\n", static_cast<int>(message.size()), message.data());
}

int UsageError(const std::string& fault) {
    std::fprintf(stderr, "lessambig: %s (try 'lessambig --help')\n", fault.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("missing command: encode, decode or check");
    const std::string_view first = argv[1];
    if (first == "-h" || first == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == "--version") {
        std::puts(kVersion);
        return 0;
    }
    Command command;
    if (first == "encode") {
        command = Command::Encode;
    } else if (first == "decode") {
        command = Command::Decode;
    } else if (first == "check") {
        command = Command::Check;
    } else if (!first.empty() && first[0] == '-') {
        return UsageError("unknown option '" + std::string(first) + "'");
    } else {
        return UsageError("unknown command '" + std::string(first) + "'");
    }
    int firstText = 2;
    if (firstText < argc && std::strcmp(argv[firstText], "--") == 0) ++firstText;

    qzt38::SetBrokenSchemeReaction(ReportBrokenScheme);
    Output out;
    bool allConverted = true;
    if (firstText < argc) {
        const std::vector<std::string_view> texts(argv + firstText, argv + argc);
        ConvertedLines converted;
        ConvertLines(command, texts, converted);
        allConverted = PrintLines(converted, 1, out);
    } else {
        LazyWorkerPool pool;
        bool readError = false;
        std::size_t number = 1;
        // Two blocks in turn: the next one is read while the last one
        // converts, as long as reading needs no waiting. Otherwise the
        // results are printed first, so that they reach the reader before
        // the filter waits for more input.
        BlockConverter converter(command, pool);
        BlockReader in(STDIN_FILENO);
        Block blocks[2];
        std::size_t current = 0;
        bool more = in.Next(blocks[current], readError);
        while (more) {
            converter.Start(blocks[current].Bytes());
            const bool readAhead = in.Ready();
            if (readAhead) more = in.Next(blocks[current ^ 1], readError);
            allConverted &= converter.Finish(number, out);
            out.Flush();
            if (!readAhead) more = in.Next(blocks[current ^ 1], readError);
            current ^= 1;
        }
        if (readError) {
            std::perror("lessambig: reading standard input");
            return 2;
        }
    }
    out.Flush();
    if (out.Failed()) {
        std::perror("lessambig: writing standard output");
        return 2;
    }
    if (gBrokenScheme) return 3;
    return allConverted ? 0 : 1;
}
