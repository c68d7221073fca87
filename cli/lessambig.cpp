// lessambig: the less-ambiguous conversions as a filter for scripts.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "line_reader.h"
#include "qzt38/less_ambig.h"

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

enum class Command { Encode, Decode, Check };

bool gBrokenScheme = false;

void ReportBrokenScheme(std::string_view message) {
    gBrokenScheme = true;
    std::fprintf(stderr, "lessambig: %.*s\n", static_cast<int>(message.size()), message.data());
}

// Buffers standard output and writes it in large blocks.
class Output {
public:
    ~Output() { Flush(); }
    void Line(std::string_view text) {
        if (buffer_.size() + text.size() + 1 > kLimit) Flush();
        if (text.size() >= kLimit) {
            Write(text);
            Write("\n");
            return;
        }
        buffer_.append(text);
        buffer_.push_back('\n');
    }
    void Flush() {
        Write(buffer_);
        buffer_.clear();
    }
    bool Failed() const { return failed_; }

private:
    static constexpr std::size_t kLimit = 1 << 20;
    void Write(std::string_view data) {
        while (!data.empty() && !failed_) {
            const ssize_t n = ::write(STDOUT_FILENO, data.data(), data.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                break;
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    std::string buffer_;
    bool failed_ = false;
};

const qzt38::SchemeConstants kScheme = qzt38::ShippedSchemeConstants();

// Converts one text and prints the result; false when the text was refused
// or failed the check.
bool Convert(Command command, std::string_view text, std::size_t number, Output& out) {
    switch (command) {
        case Command::Encode: {
            const std::string result = qzt38::EncodeToLessAmbigUsing(kScheme, text);
            out.Line(result);
            return result != qzt38::kInvalidInputText;
        }
        case Command::Decode: {
            const std::string result = qzt38::DecodeFromLessAmbigUsing(kScheme, text);
            out.Line(result);
            return result.compare(0, qzt38::kUnacceptableInputPrefix.size(), qzt38::kUnacceptableInputPrefix) != 0;
        }
        case Command::Check: {
            const std::string encoded = qzt38::EncodeToLessAmbigUsing(kScheme, text);
            out.Line(encoded);
            if (qzt38::DecodeFromLessAmbigUsing(kScheme, encoded) == text) return true;
            out.Flush();
            std::fprintf(stderr, "lessambig: text %zu does not survive the round trip\n", number);
            return false;
        }
    }
    return false;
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
        for (int i = firstText; i < argc; ++i) {
            allConverted &= Convert(command, argv[i], static_cast<std::size_t>(i - firstText + 1), out);
        }
    } else {
        LineReader in(STDIN_FILENO);
        std::string_view line;
        bool readError = false;
        for (std::size_t number = 1; in.Next(line, readError); ++number) {
            allConverted &= Convert(command, line, number, out);
            // Results reach the reader before the filter waits for more input.
            if (!in.HasBufferedLine()) out.Flush();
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
