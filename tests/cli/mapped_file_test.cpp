// A regular file on standard input, mapped a window at a time: a file that
// shrinks while it is read gives the input error status and its message,
// never a line made up of the bytes that are gone, and a fault on the
// mapping that is no shrink is told as an input error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "byte_streams.h"
#include "each_alone.h"
#include "filter.h"
#include "scripted_streams.h"
#include "threshold_inputs.h"

namespace qzt38::cli::test {
namespace {

// A file of the test's own, removed at the end.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& bytes) {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder != nullptr ? folder : "/tmp") + "/lessambig-test-XXXXXX";
        fd_ = ::mkstemp(path_.data());
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::lseek(fd_, 0, SEEK_SET);
    }
    ~TemporaryFile() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    int Fd() const { return fd_; }

  private:
    std::string path_;
    int fd_ = -1;
};

// The file as FdSource maps it or, with `readsAt`, reads it in parts, cut
// to `shrunk` bytes once the window from `at` on is mapped, or before the
// first read that reaches past `at`.
class ShrinkingFile final : public ByteSource {
  public:
    ShrinkingFile(int fd, std::size_t at, std::size_t shrunk, bool readsAt = false)
        : file_(fd), fd_(fd), at_(at), shrunk_(shrunk), readsAt_(readsAt) {}
    long Read(char* into, std::size_t room) override { return file_.Read(into, room); }
    bool Waiting() override { return file_.Waiting(); }
    std::size_t MappableSize() override { return file_.MappableSize(); }
    std::string_view Map(std::size_t from, std::size_t size) override {
        const std::string_view mapped = file_.Map(from, size);
        if (from + size > at_) Shrink();
        return mapped;
    }
    bool Holds(std::size_t end) override { return file_.Holds(end); }
    bool ReadsAt() const override { return readsAt_; }
    long ReadAt(std::size_t from, char* into, std::size_t size) override {
        if (from + size > at_) Shrink();
        return file_.ReadAt(from, into, size);
    }

  private:
    // Once, from whichever thread gets there first.
    void Shrink() {
        std::call_once(shrunk, [this] { EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(shrunk_)), 0); });
    }

    FdSource file_;
    int fd_;
    std::size_t at_;
    std::size_t shrunk_;
    bool readsAt_;
    std::once_flag shrunk;
};

// The file as FdSource maps or reads it, cut to `shrunk` bytes when the
// filter first asks whether it still holds the end of some bytes it took.
class ShrinkingAtTheFirstCheck final : public ByteSource {
  public:
    ShrinkingAtTheFirstCheck(int fd, std::size_t shrunk, bool readsAt)
        : file_(fd), fd_(fd), shrunk_(shrunk), readsAt_(readsAt) {}
    long Read(char* into, std::size_t room) override { return file_.Read(into, room); }
    bool Waiting() override { return file_.Waiting(); }
    std::size_t MappableSize() override { return file_.MappableSize(); }
    std::string_view Map(std::size_t from, std::size_t size) override { return file_.Map(from, size); }
    bool ReadsAt() const override { return readsAt_; }
    long ReadAt(std::size_t from, char* into, std::size_t size) override {
        return file_.ReadAt(from, into, size);
    }
    bool Holds(std::size_t end) override {
        if (end > 0 && checkedEnd == 0) {
            checkedEnd = end;
            EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(shrunk_)), 0);
        }
        return file_.Holds(end);
    }
    std::size_t checkedEnd = 0;  // the end asked about when the file shrank

  private:
    FdSource file_;
    int fd_;
    std::size_t shrunk_;
    bool readsAt_;
};

// The ways a file is taken: mapped a window at a time, or read in parts by
// the threads that convert them.
constexpr struct {
    const char* name;
    bool readsAt;
} kWays[] = {{"mapped", false}, {"read in parts", true}};

constexpr std::string_view kShrank = "lessambig: reading standard input: the file shrank while it was read\n";

// Within the last page the bytes that are gone read as zeros rather than
// faulting: they are not answered as a line.
TEST(MappedFile, AFileThatShrinksWithinItsLastPage) {
    const std::string lines = "Hello\nA1b2\nzZ9\n";
    for (const CommandEntry& entry : AllCommands()) {
        const Command command = entry.command;
        for (const bool small : {false, true}) {
            for (const auto& way : kWays) {
                SCOPED_TRACE(std::string(small ? "small sizes, " : "") + std::string(entry.name) + ", " +
                             way.name);
                std::string input;
                while (input.size() < 3000) input += lines;
                TemporaryFile file(input);
                ShrinkingFile source(file.Fd(), 0, input.size() - 10, way.readsAt);
                StringSink out;
                StringSink errors;
                Diagnostics diagnostics(errors);
                const FilterSizes sizes = small ? threshold_inputs::Small() : FilterSizes{};
                EXPECT_EQ(FilterLines(command, source, out, diagnostics, sizes), ExitStatus::InputOutput);
                EXPECT_EQ(errors.text, kShrank);
                // What was printed is the right answer to whole lines before the cut.
                const std::string expected = each_alone::Convert(command, input).output;
                EXPECT_LT(out.text.size(), expected.size());
                EXPECT_EQ(out.text, expected.substr(0, out.text.size()));
                EXPECT_TRUE(out.text.empty() || out.text.back() == '\n');
            }
        }
    }
}

// The same for a file that shrinks while a long line is converted in
// pieces: none of the line is printed.
TEST(MappedFile, AFileThatShrinksUnderALongLine) {
    const FilterSizes sizes = threshold_inputs::Small();
    const std::string input = "Hello\n" + std::string(20 * sizes.longLine, 'K') + "\n";
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        TemporaryFile file(input);
        // Read in parts, the file shrinks once the long line is mapped.
        ShrinkingFile source(file.Fd(), way.readsAt ? input.size() - 1 : 0, input.size() - 3, way.readsAt);
        StringSink out;
        StringSink errors;
        Diagnostics diagnostics(errors);
        EXPECT_EQ(FilterLines(Command::Encode, source, out, diagnostics, sizes), ExitStatus::InputOutput);
        EXPECT_EQ(errors.text, kShrank);
        EXPECT_TRUE(out.text == "" || out.text == "pHex9x9x6p\n") << out.text.substr(0, 40);
    }
}

// Read in parts, a file may shrink anywhere while the threads read it: a
// part read short is not converted, and none of its block is printed, so
// that what is printed is the answer to whole lines before the cut. A
// file that grows is read to the size it had.
TEST(MappedFile, AFileThatChangesWhileItsPartsAreRead) {
    FilterSizes sizes = threshold_inputs::Small();
    sizes.processors = 4;
    // No line is longer than a block: such a line is mapped, and a fault on
    // its mapping would end the test.
    std::string input;
    while (input.size() < 20000) input += "Hello\nA1b2\r\nzZ9\n" + std::string(input.size() % 47, 'K') + "\n";
    for (const CommandEntry& entry : AllCommands()) {
        const each_alone::Expected whole = each_alone::Convert(entry.command, input);
        const std::string& expected = whole.output;
        for (const std::size_t at : {std::size_t{0}, input.size() / 3, input.size() - 1}) {
            for (const std::size_t shrunk : {at / 2, at + 1, input.size() + 100}) {
                SCOPED_TRACE(std::string(entry.name) + ", at " + std::to_string(at) + " to " +
                             std::to_string(shrunk));
                TemporaryFile file(input);
                ShrinkingFile source(file.Fd(), at, shrunk, true);
                StringSink out;
                StringSink errors;
                Diagnostics diagnostics(errors);
                const ExitStatus status = FilterLines(entry.command, source, out, diagnostics, sizes);
                if (shrunk >= input.size()) {
                    EXPECT_EQ(status, whole.status);
                    EXPECT_EQ(out.text, expected);
                    continue;
                }
                EXPECT_EQ(status, ExitStatus::InputOutput);
                EXPECT_EQ(errors.text, kShrank);
                EXPECT_LT(out.text.size(), expected.size());
                EXPECT_EQ(out.text, expected.substr(0, out.text.size()));
                EXPECT_TRUE(out.text.empty() || out.text.back() == '\n');
            }
        }
    }
}

// A file that shrinks below the end of the oldest block while the converter
// holds two: that block is printed only once the file is known to hold its
// end, so none of its lines are printed. The file stays within a page, where
// the bytes that are gone read as zeros.
TEST(MappedFile, AFileThatShrinksWhileTheConverterIsFull) {
    const FilterSizes sizes = threshold_inputs::Small();
    std::string input;
    while (input.size() < 20 * sizes.fileBlock) input += "Hello\nA1b2\nzZ9\n";
    ASSERT_LT(input.size(), 4096u);
    for (const CommandEntry& entry : AllCommands()) {
        for (const auto& way : kWays) {
            SCOPED_TRACE(std::string(entry.name) + ", " + way.name);
            TemporaryFile file(input);
            ShrinkingAtTheFirstCheck source(file.Fd(), 10, way.readsAt);
            StringSink out;
            StringSink errors;
            Diagnostics diagnostics(errors);
            EXPECT_EQ(FilterLines(entry.command, source, out, diagnostics, sizes), ExitStatus::InputOutput);
            EXPECT_EQ(errors.text, kShrank);
            EXPECT_TRUE(out.text.empty()) << out.text.substr(0, 40);
            EXPECT_GT(source.checkedEnd, 0u);
            // The first block's end; read in parts, a block takes in the rest
            // of the line at its end.
            EXPECT_LE(source.checkedEnd, sizes.fileBlock + (way.readsAt ? 6 : 0)) << "the first block's end";
        }
    }
}

// A fault on the mapping (SIGBUS) is told by what the file holds then: the
// bytes gone, or still there and unreadable, as a failing disk makes them.
TEST(MappedFileDeathTest, AFaultOnTheMappingIsToldByTheFile) {
    const std::string input(3 * 4096, 'K');
    TemporaryFile shrinking(input);
    const auto touchAfterShrinking = [&] {
        FdSource source(shrinking.Fd());
        source.MappableSize();
        const std::string_view mapped = source.Map(0, input.size());
        if (::ftruncate(shrinking.Fd(), 0) != 0) std::_Exit(1);
        [[maybe_unused]] const volatile char byte = mapped[2 * 4096];
        std::_Exit(0);
    };
    EXPECT_EXIT(touchAfterShrinking(), testing::ExitedWithCode(4),
                "^lessambig: reading standard input: the file shrank while it was read\n$");
    TemporaryFile failing(input);
    const auto faultWithTheBytesThere = [&] {
        FdSource source(failing.Fd());
        source.MappableSize();
        const std::string_view mapped = source.Map(0, input.size());
        siginfo_t info{};
        info.si_signo = SIGBUS;
        info.si_code = BUS_ADRERR;
        info.si_addr = const_cast<char*>(mapped.data() + 4096);
        ::syscall(SYS_rt_tgsigqueueinfo, ::getpid(), ::gettid(), SIGBUS, &info);
        std::_Exit(0);
    };
    EXPECT_EXIT(faultWithTheBytesThere(), testing::ExitedWithCode(4),
                "^lessambig: reading standard input: Input/output error\n$");
}

}  // namespace
}  // namespace qzt38::cli::test
