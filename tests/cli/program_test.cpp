// The real program against one plain conversion per text, with the sizes at
// which it changes its ways made small (LESSAMBIG_TEST_SIZES): input from a
// pipe, a regular file and a FIFO, lines around every size, odd bytes at the
// pieces' edges.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "commands.h"
#include "each_alone.h"
#include "filter_sizes.h"
#include "threshold_inputs.h"

#ifndef LESSAMBIG_PROGRAM
#error "LESSAMBIG_PROGRAM must name the program under test"
#endif

namespace qzt38::cli::test {
namespace {

enum class Input { Pipe, File, Fifo };

struct ProgramRun {
    std::string output;
    std::string diagnostics;
    // Stays -1 for a child that a signal ended, so it can't equal an expected exit status.
    int status = -1;
};

// A file that can't be opened reads as an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A folder of the test's own, removed at the end.
class Folder {
  public:
    Folder() {
        const char* folder = std::getenv("TMPDIR");
        // mkdtemp writes the folder's final name over the six X's in place, so path_ then holds
        // the real path.
        path_ = std::string(folder != nullptr ? folder : "/tmp") + "/lessambig-program-XXXXXX";
        EXPECT_NE(::mkdtemp(path_.data()), nullptr);
    }
    ~Folder() {
        // rmdir removes only an empty folder, so a file added to a run has to be named here too. A
        // pipe run leaves no "in", and that failed unlink is ignored.
        for (const char* name : {"in", "out", "err"}) ::unlink((path_ + "/" + name).c_str());
        ::rmdir(path_.c_str());
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string operator/(const char* name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Takes over the descriptor: closing it at the end, even after a failed write, is what gives the
// reader its end of input.
void WriteAll(int fd, std::string_view bytes) {
    // In pieces of odd sizes, so that reads see lines cut anywhere.
    for (std::size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 7 % 1000 + 1) {
        // Steps run 1, 8, 57, 400, 801, 608 and stay within 1 to 1000; substr cuts the last one
        // short. The ten bytes "Key0\nKey1\n" go out as 1, 8 and 1.
        const std::string_view piece = bytes.substr(at, step);
        if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
    }
    ::close(fd);
}

// Output and diagnostics go to files, so the child can't block on a reader, and they are read back
// only after it has ended. A failed exec shows as status 127.
ProgramRun RunProgram(const char* command, Input kind, const std::string& input) {
    Folder folder;
    const std::string in = folder / "in";
    int pipeFds[2] = {-1, -1};
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // fork.
    if (kind == Input::File) std::ofstream(in, std::ios::binary) << input;
    const bool made = kind == Input::Fifo   ? ::mkfifo(in.c_str(), 0600) == 0
                      : kind == Input::Pipe ? ::pipe(pipeFds) == 0
                                            : true;
    EXPECT_TRUE(made);
    const std::string out = folder / "out";
    const std::string err = folder / "err";
    const std::string sizes = FilterSizesText(threshold_inputs::Small());
    const pid_t child = ::fork();
    if (child == 0) {
        // Opening the FIFO blocks until the writer thread in the parent opens its other end.
        const int stdinFd = kind == Input::Pipe ? pipeFds[0] : ::open(in.c_str(), O_RDONLY);
        // With its own copy of the write end open, the child would never see the input end.
        if (kind == Input::Pipe) ::close(pipeFds[1]);
        ::dup2(stdinFd, STDIN_FILENO);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        ::setenv(kTestSizesVariable, sizes.c_str(), 1);
        ::execl(LESSAMBIG_PROGRAM, "lessambig", command, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::thread writer;
    if (kind == Input::Pipe) {
        ::close(pipeFds[0]);
        // The view points into the caller's input, which outlives the thread because it is joined
        // before the return.
        writer = std::thread(WriteAll, pipeFds[1], std::string_view(input));
    } else if (kind == Input::Fifo) {
        writer = std::thread([&] { WriteAll(::open(in.c_str(), O_WRONLY), input); });
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (writer.joinable()) writer.join();
    return {Slurp(out), Slurp(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(Program, SameAsEachTextAloneAtSmallSizes) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string input = threshold_inputs::Input(threshold_inputs::Small(), seed);
        for (const CommandEntry& command : AllCommands()) {
            const each_alone::Expected expected = each_alone::Convert(command.command, input);
            const std::string name(command.name);
            for (const Input kind : {Input::Pipe, Input::File, Input::Fifo}) {
                SCOPED_TRACE(name + ", seed " + std::to_string(seed) + ", input " +
                             std::to_string(static_cast<int>(kind)));
                const ProgramRun run = RunProgram(name.c_str(), kind, input);
                EXPECT_EQ(run.status, static_cast<int>(expected.status));
                // A wrong length ends the test here; the comparison below doesn't print the two
                // texts when they differ.
                ASSERT_EQ(run.output.size(), expected.output.size());
                EXPECT_TRUE(run.output == expected.output);
                EXPECT_EQ(run.diagnostics, expected.diagnostics);
            }
        }
    }
}

// Both standard streams as pipes: the program grows their buffers, so that
// it and its neighbours wait on each other less often.
TEST(Program, GrowsThePipesItReadsAndWrites) {
    constexpr int kGrown = 1 << 20;
    int probe[2];
    ASSERT_EQ(::pipe(probe), 0);
    // F_SETPIPE_SZ returns the capacity really set, which may be rounded up, or -1 when refused.
    const bool allowed = ::fcntl(probe[0], F_SETPIPE_SZ, kGrown) >= kGrown;
    ::close(probe[0]);
    ::close(probe[1]);
    if (!allowed) GTEST_SKIP() << "this system lets no pipe grow to 1 MiB";
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    // The pipes start smaller than the program makes them.
    ASSERT_LT(::fcntl(in[0], F_GETPIPE_SZ), kGrown);
    ASSERT_LT(::fcntl(out[0], F_GETPIPE_SZ), kGrown);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        // Only the duplicates on 0 and 1 may remain: a kept in[1] would hold the child's own input
        // open.
        for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        ::execl(LESSAMBIG_PROGRAM, "lessambig", "encode", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The input's read end stays open here, to ask for its size at the end.
    ::close(out[1]);
    std::thread writer(WriteAll, in[1], std::string_view("Key0\nKey1\n"));
    std::string output;
    char bytes[4096];
    // Ends once no write end of the pipe is open, which is why the parent closed its out[1] first.
    for (ssize_t n; (n = ::read(out[0], bytes, sizeof bytes)) > 0;)
        output.append(bytes, static_cast<std::size_t>(n));
    writer.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2);
    // The capacity belongs to the pipe, not to a descriptor, so what the child set still shows
    // here after it has exited.
    EXPECT_GE(::fcntl(in[0], F_GETPIPE_SZ), kGrown);
    EXPECT_GE(::fcntl(out[0], F_GETPIPE_SZ), kGrown);
    ::close(in[0]);
    ::close(out[0]);
}

}  // namespace
}  // namespace qzt38::cli::test
