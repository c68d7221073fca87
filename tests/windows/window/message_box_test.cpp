// The message boxes on Windows: the system's own, captioned with the
// application title, waiting until the user closes them; an error that
// escapes a handler shows in the error box and the program goes on.
#include <stdexcept>
#include <thread>

#include "form_fixture.h"
#include "qzt38/vcl/forms.h"
#include "win32/wide_text.h"

namespace win32_test {
namespace {

// Sets *icon when `child` is an icon the box shows.
BOOL CALLBACK ShowsIcon(HWND child, LPARAM icon) {
    const bool isIcon = (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    if (isIcon && IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0)
        *reinterpret_cast<bool*>(icon) = true;
    return TRUE;
}

struct SeenBox {
    std::wstring caption;
    std::wstring text;
    bool errorIcon = false;
};

// Waits on another thread for the box captioned `caption` to show, reads
// it and presses its OK button.
class BoxCloser {
  public:
    explicit BoxCloser(std::wstring caption) : caption_(std::move(caption)), thread_([this] { Watch(); }) {}
    ~BoxCloser() { thread_.join(); }
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;
    SeenBox seen;
    bool found = false;

  private:
    void Watch() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (const HWND box = FindWindowW(L"#32770", caption_.c_str())) {
                seen.caption = qzt38::vcl::win32::TextOf(box);
                seen.text = qzt38::vcl::win32::TextOf(GetDlgItem(box, 0xFFFF));
                EnumChildWindows(box, ShowsIcon, reinterpret_cast<LPARAM>(&seen.errorIcon));
                found = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    std::wstring caption_;
    std::thread thread_;
};

using MessageBoxTest = FormTest;

TEST_F(MessageBoxTest, ShowMessageIsTheSystemsBoxCaptionedWithTheTitle) {
    const std::wstring title = qzt38::vcl::win32::WideOf(qzt38::vcl::Application->Title());
    ASSERT_FALSE(title.empty());
    SeenBox seen;
    {
        BoxCloser closer(title);
        qzt38::vcl::ShowMessage("A text \xe9");
        ASSERT_TRUE(closer.found) << "no box captioned with the title showed";
        seen = closer.seen;
    }
    EXPECT_EQ(seen.caption, title);
    EXPECT_EQ(seen.text, L"A text \u00e9");
    EXPECT_FALSE(seen.errorIcon);
}

TEST_F(MessageBoxTest, AnErrorThatEscapesAHandlerShowsInTheErrorBoxAndTheProgramGoesOn) {
    form->buToLessAmbig->OnClick = [](qzt38::vcl::TObject*) { throw std::runtime_error("It broke."); };
    SeenBox seen;
    {
        BoxCloser closer(qzt38::vcl::win32::WideOf(qzt38::vcl::Application->Title()));
        Click(form->buToLessAmbig);
        ASSERT_TRUE(closer.found);
        seen = closer.seen;
    }
    EXPECT_EQ(seen.text, L"It broke.");
    EXPECT_TRUE(seen.errorIcon);
    form->eLessAmbig->SetText("pHex9x9x6p");
    Click(form->buToOriginal);
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), "Hello");
}

TEST_F(MessageBoxTest, ClosingTheMainFormAsksTheLoopToEnd) {
    ASSERT_FALSE(QuitRequested());
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return QuitRequested(); }));
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(MessageBoxTest, QuitAsksTheLoopToEnd) {
    ASSERT_FALSE(QuitRequested());
    Click(form->buQuit);
    EXPECT_TRUE(PumpUntil([&] { return QuitRequested(); }));
}

}  // namespace
}  // namespace win32_test
