// lessambig: the less-ambiguous conversions as a filter for scripts.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Prints converted lines, whose numbers start at `firstNumber`, flushing
// standard output before each mismatch report so that the report follows its
// line.
bool Print(const ConvertedLines& converted, std::size_t firstNumber, Output& out) {
    std::size_t mismatch = 0;
    for (std::size_t piece = 0; piece < converted.pieces.size(); ++piece) {
        const std::string_view text = converted.pieces[piece];
        std::size_t printed = 0;
        for (; mismatch < converted.mismatches.size() && converted.mismatches[mismatch].piece == piece;
             ++mismatch) {
            const ConvertedLines::Mismatch& at = converted.mismatches[mismatch];
            out.Append(text.substr(printed, at.end - printed));
            out.Flush();
            printed = at.end;
            std::fprintf(stderr, "lessambig: text %zu does not survive the round trip\n",
                         firstNumber + at.number);
        }
        out.Append(text.substr(printed));
    }
    return converted.allConverted;
}

// Below this many bytes a block of lines is converted on the calling thread.
constexpr std::size_t kParallelBlock = 256 << 10;

// Converts blocks of whole lines, each split into runs of about equal size
// over worker threads while the caller reads on, and prints the results in
// input order.
class BlockConverter {
  public:
    explicit BlockConverter(Command command) : command_(command) {}

    // Starts converting `block`, which must stay alive until Finish.
    void Start(std::string_view block) {
        // The threads start with the first block that needs them.
        if (block.size() >= kParallelBlock && !pool_) {
            pool_ = std::make_unique<WorkerPool>(
                std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8));
        }
        parts_ = block.size() >= kParallelBlock ? pool_->Size() : 1;
        if (runs_.size() < parts_) runs_.resize(parts_);
        // Each run ends after the first line end past its share of the bytes.
        bounds_.assign(1, 0);
        for (std::size_t part = 1; part < parts_; ++part) {
            const std::size_t from = std::max(bounds_.back(), block.size() * part / parts_);
            const std::size_t lf = block.find('\n', from);
            bounds_.push_back(lf == std::string_view::npos ? block.size() : lf + 1);
        }
        bounds_.push_back(block.size());
        job_ = [this, block](std::size_t run) {
            // Built apart from its neighbours in runs_, which share cache lines
            // with it, and keeping its memory from block to block.
            Run work;
            work.converted.pieces.swap(runs_[run].converted.pieces);
            work.converted.Clear();
            work.lines.swap(runs_[run].lines);
            SplitLines(block.substr(bounds_[run], bounds_[run + 1] - bounds_[run]), work.lines);
            ConvertLines(command_, work.lines, 0, work.converted);
            runs_[run] = std::move(work);
        };
        if (parts_ == 1) {
            job_(0);
        } else {
            pool_->Start(job_);
        }
    }

    // Waits for the started block and prints it, its lines numbered from
    // `firstNumber`; false when any of them was refused or failed the check.
    bool Finish(std::size_t& firstNumber, Output& out) {
        if (parts_ > 1) pool_->Wait();
        bool allConverted = true;
        for (std::size_t run = 0; run < parts_; ++run) {
            allConverted &= Print(runs_[run].converted, firstNumber, out);
            firstNumber += runs_[run].converted.texts;
        }
        return allConverted;
    }

  private:
    struct Run {
        std::vector<std::string_view> lines;
        ConvertedLines converted;
    };
    Command command_;
    std::unique_ptr<WorkerPool> pool_;
    std::vector<Run> runs_;
    std::vector<std::size_t> bounds_;
    std::size_t parts_ = 0;
    std::function<void(std::size_t)> job_;
};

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
        ConvertLines(command, texts, 1, converted);
        allConverted = Print(converted, 0, out);
    } else {
        // Two blocks in turn: the next one is read while the last one
        // converts, as long as reading needs no waiting. Otherwise the
        // results are printed first, so that they reach the reader before
        // the filter waits for more input.
        BlockConverter converter(command);
        BlockReader in(STDIN_FILENO);
        Block blocks[2];
        bool readError = false;
        std::size_t number = 1;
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
