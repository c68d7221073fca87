// The standard streams as Windows handles. What fails gives the errno that
// Linux gives in its place. A regular file is mapped a window at a time:
// from where its file pointer stands, at any offset of the mapping's
// granularity; a file that shrinks between two windows (Windows refuses to
// cut a file under a view) gives the input error status and its message,
// never a line made up of the bytes that are gone; and a page that cannot
// be read in is told as an input error.
#include <windows.h>
// After windows.h, whose types they use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
// What windows.h keeps of 16-bit pointers, words that the tests' own
// headers use.
#undef near
#undef far

#include <cerrno>
#include <cstdlib>
#include <string>

#include "byte_streams.h"
#include "each_alone.h"
#include "filter.h"
#include "scripted_streams.h"
#include "threshold_inputs.h"

namespace qzt38::cli::test {
namespace {

// A file of the test's own in the system's temporary folder, open for
// reading and writing as a C library descriptor, removed at the end.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& bytes) {
        wchar_t folder[MAX_PATH + 1];
        EXPECT_NE(::GetTempPathW(MAX_PATH + 1, folder), 0u);
        EXPECT_NE(::GetTempFileNameW(folder, L"lsa", 0, path_), 0u);
        const HANDLE file =
            ::CreateFileW(path_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_NE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr), 0);
        EXPECT_EQ(written, bytes.size());
        ::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
        fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
        EXPECT_GE(fd_, 0);
    }
    ~TemporaryFile() {
        ::_close(fd_);
        ::DeleteFileW(path_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    int Fd() const { return fd_; }
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)); }
    std::size_t Position() const {
        LARGE_INTEGER at{};
        ::SetFilePointerEx(Handle(), LARGE_INTEGER{}, &at, FILE_CURRENT);
        return static_cast<std::size_t>(at.QuadPart);
    }

  private:
    wchar_t path_[MAX_PATH + 1];
    int fd_ = -1;
};

// The file as FdSource maps it, cut to `shrunk` bytes before the first
// window from `at` on is mapped, once the window before is gone.
class ShrinkingFile final : public ByteSource {
  public:
    ShrinkingFile(const TemporaryFile& file, std::size_t at, std::size_t shrunk)
        : file_(file.Fd()), handle_(file.Handle()), at_(at), shrunk_(shrunk) {}
    long Read(char* into, std::size_t room) override { return file_.Read(into, room); }
    bool Waiting() override { return file_.Waiting(); }
    std::size_t MappableSize() override { return file_.MappableSize(); }
    std::string_view Map(std::size_t from, std::size_t size) override {
        if (from + size > at_ && !shrank_) {
            static_cast<void>(file_.Map(0, 0));
            FILE_END_OF_FILE_INFO end{};
            end.EndOfFile.QuadPart = static_cast<LONGLONG>(shrunk_);
            EXPECT_NE(::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end), 0)
                << ::GetLastError();
            shrank_ = true;
        }
        return file_.Map(from, size);
    }
    bool Holds(std::size_t end) override { return file_.Holds(end); }

  private:
    FdSource file_;
    HANDLE handle_;
    std::size_t at_;
    std::size_t shrunk_;
    bool shrank_ = false;
};

// The status that a disk's read error gives, STATUS_DEVICE_DATA_ERROR.
constexpr ULONG_PTR kDeviceDataError = 0xc000009c;

// A descriptor of a handle the test made, closed at the end.
class Descriptor {
  public:
    Descriptor(HANDLE handle, int flags) : fd_(::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags)) {
        EXPECT_GE(fd_, 0);
    }
    ~Descriptor() {
        if (fd_ >= 0) ::_close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// A standard stream that the program was started without, a closed reader
// of a pipe, a file opened the other way: each fails with the errno that
// Linux gives, so that the message and status are the same.
TEST(WindowsStreams, FailuresAreTheErrnosOfLinux) {
    char byte = 0;
    constexpr int kNotOpen = 1000;
    FdSource notOpen(kNotOpen);
    EXPECT_EQ(notOpen.MappableSize(), 0u);
    EXPECT_EQ(notOpen.Read(&byte, 1), -EBADF);
    EXPECT_EQ(FdSink(kNotOpen).Write("x"), EBADF);

    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_NE(::CreatePipe(&reader, &writer, nullptr, 0), 0);
    Descriptor readEnd(reader, _O_RDONLY | _O_BINARY);
    {
        Descriptor writeEnd(writer, _O_WRONLY | _O_BINARY);
        FdSource in(readEnd.Fd());
        EXPECT_FALSE(in.Waiting());
        EXPECT_EQ(FdSink(writeEnd.Fd()).Write("Hello\n"), 0);
        EXPECT_TRUE(in.Waiting());
        EXPECT_EQ(in.MappableSize(), 0u);
        char line[16];
        EXPECT_EQ(in.Read(line, sizeof line), 6);
        EXPECT_EQ(std::string_view(line, 6), "Hello\n");
    }
    // The writer gone, the pipe is at its end, which reads at once.
    FdSource in(readEnd.Fd());
    EXPECT_TRUE(in.Waiting());
    EXPECT_EQ(in.Read(&byte, 1), 0);

    ASSERT_NE(::CreatePipe(&reader, &writer, nullptr, 0), 0);
    ::CloseHandle(reader);
    Descriptor closedReader(writer, _O_WRONLY | _O_BINARY);
    EXPECT_EQ(FdSink(closedReader.Fd()).Write("Hello\n"), EPIPE);

    TemporaryFile file("Hello\n");
    wchar_t path[MAX_PATH + 1];
    ASSERT_NE(::GetFinalPathNameByHandleW(file.Handle(), path, MAX_PATH + 1, 0), 0u);
    const HANDLE readOnly = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
    Descriptor readOnlyFile(readOnly, _O_RDONLY | _O_BINARY);
    EXPECT_EQ(FdSink(readOnlyFile.Fd()).Write("x"), EBADF);
}

constexpr std::string_view kShrank = "lessambig: reading standard input: the file shrank while it was read\n";

std::string LinesOfAtLeast(std::size_t size) {
    const std::string lines = "Hello\nA1b2\nzZ9\n";
    std::string input;
    while (input.size() < size) input += lines;
    return input;
}

// The input starts where the file pointer stands, which is seldom where a
// view may start (64 KiB apart); afterwards the file counts as read.
TEST(WindowsMappedFile, StartsWhereTheFilePointerStands) {
    const std::string input = LinesOfAtLeast(200000);
    for (const std::size_t start : {std::size_t{0}, std::size_t{6}, std::size_t{65536 + 11}}) {
        for (const bool small : {false, true}) {
            SCOPED_TRACE("from byte " + std::to_string(start) + (small ? ", small sizes" : ""));
            TemporaryFile file(input);
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(start);
            ::SetFilePointerEx(file.Handle(), at, nullptr, FILE_BEGIN);
            FdSource source(file.Fd());
            StringSink out;
            StringSink errors;
            Diagnostics diagnostics(errors);
            const FilterSizes sizes = small ? threshold_inputs::Small() : FilterSizes{};
            const each_alone::Expected expected = each_alone::Convert(Command::Encode, input.substr(start));
            EXPECT_EQ(FilterLines(Command::Encode, source, out, diagnostics, sizes), expected.status);
            EXPECT_EQ(errors.text, "");
            EXPECT_TRUE(out.text == expected.output);
            EXPECT_EQ(file.Position(), input.size());
        }
    }
}

// The bytes that are gone are never answered as a line: what was printed is
// the right answer to whole lines before the cut.
TEST(WindowsMappedFile, AFileThatShrinksBetweenWindows) {
    const std::string input = LinesOfAtLeast(30000);
    for (const CommandEntry& entry : AllCommands()) {
        SCOPED_TRACE(std::string(entry.name));
        TemporaryFile file(input);
        ShrinkingFile source(file, 20000, 25000);
        StringSink out;
        StringSink errors;
        Diagnostics diagnostics(errors);
        EXPECT_EQ(FilterLines(entry.command, source, out, diagnostics, threshold_inputs::Small()),
                  ExitStatus::InputOutput);
        EXPECT_EQ(errors.text, kShrank);
        const std::string expected = each_alone::Convert(entry.command, input).output;
        EXPECT_LT(out.text.size(), expected.size());
        EXPECT_EQ(out.text, expected.substr(0, out.text.size()));
        EXPECT_TRUE(out.text.empty() || out.text.back() == '\n');
    }
}

// A page that the system could not read in (a failing disk, a network file
// gone) ends the program with the input error status before any of it is
// used, as the Linux filter does on SIGBUS.
TEST(WindowsMappedFileDeathTest, APageThatCannotBeReadIsAnInputError) {
    const std::string input(3 * 65536, 'K');
    TemporaryFile file(input);
    const auto faultOnAPage = [&] {
        FdSource source(file.Fd());
        source.MappableSize();
        const std::string_view mapped = source.Map(0, input.size());
        const ULONG_PTR information[] = {0, reinterpret_cast<ULONG_PTR>(mapped.data() + 65536),
                                         kDeviceDataError};
        ::RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 3, information);
        std::_Exit(0);
    };
    EXPECT_EXIT(faultOnAPage(), testing::ExitedWithCode(4),
                "^lessambig: reading standard input: Input/output error\n$");
}

}  // namespace
}  // namespace qzt38::cli::test
