// What the filter writes to a console window shows as the characters its
// UTF-8 spells, whatever the console's code page: read back from the
// console's cells. A console window needs a display, so this program runs
// under Xvfb, in a Wine prefix of its own.
#include <windows.h>
// After windows.h, whose types they use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <string>
#include <string_view>

#include "byte_streams.h"
#include "diagnostics.h"

namespace qzt38::cli::test {
namespace {

constexpr SHORT kWidth = 100;

// A console of the test's own, cleared for each test, with its screen as a
// C library descriptor.
class ConsoleTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::FreeConsole();
        ASSERT_NE(::AllocConsole(), 0) << ::GetLastError();
        screen_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
        DWORD mode = 0;
        ASSERT_NE(::GetConsoleMode(screen_, &mode), 0) << "no console: is there a display?";
        ASSERT_NE(::SetConsoleScreenBufferSize(screen_, COORD{kWidth, 200}), 0) << ::GetLastError();
        fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(screen_), _O_WRONLY | _O_BINARY);
        ASSERT_GE(fd_, 0);
    }

    void SetUp() override {
        const COORD home{0, 0};
        DWORD written = 0;
        ASSERT_NE(::FillConsoleOutputCharacterW(screen_, L' ', kWidth * 200, home, &written), 0);
        ASSERT_NE(::SetConsoleCursorPosition(screen_, home), 0);
    }

    // The first `count` cells of the screen, row after row.
    static std::wstring Shown(std::size_t count) {
        std::wstring cells(count, L'\0');
        DWORD read = 0;
        EXPECT_NE(::ReadConsoleOutputCharacterW(screen_, cells.data(), static_cast<DWORD>(count), COORD{0, 0},
                                                &read),
                  0);
        cells.resize(read);
        return cells;
    }

    static inline HANDLE screen_ = INVALID_HANDLE_VALUE;
    static inline int fd_ = -1;
};

// Characters of two and three bytes, one of them cut between two writes,
// and a byte that starts no character, which shows as U+FFFD.
TEST_F(ConsoleTest, ShowsTheCharactersTheBytesSpell) {
    FdSink out(fd_);
    EXPECT_EQ(out.Write("h\xc3\xa9 \xe2\x82"), 0);
    EXPECT_EQ(out.Write("\xac \xff!"), 0);
    EXPECT_EQ(Shown(8), L"h\u00e9 \u20ac \ufffd! ");
}

// A text longer than the pieces it is converted in, with characters across
// every piece's edge.
TEST_F(ConsoleTest, ShowsALongTextWhole) {
    std::string text;
    std::wstring expected;
    while (expected.size() < 5000) {
        text += "ab\xe2\x82\xac\xc3\xa9";
        expected += L"ab\u20ac\u00e9";
    }
    EXPECT_EQ(FdSink(fd_).Write(text), 0);
    EXPECT_EQ(Shown(expected.size()), expected);
}

// A message that quotes an argument beyond ASCII shows it as it was given.
TEST_F(ConsoleTest, MessagesShowTheArgumentsTheyQuote) {
    FdSink errors(fd_);
    Diagnostics diagnostics(errors);
    diagnostics.Say("unknown command '%s'", "w\xc3\xa4hlen\xe2\x82\xac");
    const std::wstring_view expected = L"lessambig: unknown command 'w\u00e4hlen\u20ac'";
    EXPECT_EQ(Shown(expected.size()), expected);
}

}  // namespace
}  // namespace qzt38::cli::test
