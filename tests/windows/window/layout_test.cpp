// The form's geometry on Windows: the designed frame, the controls at the
// design's places and scale, the design font, a whole number of memo lines,
// scrolling once the window is smaller than its controls, a new DPI, and the
// title the platform forms from the executable's name.
#include <cmath>

#include "form_fixture.h"
#include "qzt38/vcl/startup.h"

namespace win32_test {
namespace {

// In screen coordinates. If the call fails, the rectangle stays all zero.
RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// A control's bounds in the form's client area.
RECT Bounds(HWND control) {
    RECT rect = WindowRect(control);
    // The rectangle is mapped as two points, its top left and bottom right corners, from the
    // screen (the null window) to the parent. Child windows move when the form scrolls, so the
    // result changes with the scroll position.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

using LayoutTest = FormTest;

TEST_F(LayoutTest, TheFrameOpensAtTheDesignedCornerWithTheDesignedSize) {
    // The test stops here at another DPI, since the numbers below are for 96.
    ASSERT_EQ(Window().Dpi(), USER_DEFAULT_SCREEN_DPI) << "the tests run at 96 pixels per inch";
    const RECT frame = WindowRect(window);
    // The corner is compared as plain pixels, while the size goes through the form's scale.
    EXPECT_EQ(frame.left, 25);
    EXPECT_EQ(frame.top, 105);
    EXPECT_EQ(frame.right - frame.left, form->Scaled(699));
    EXPECT_EQ(frame.bottom - frame.top, form->Scaled(430));
    // The client area is the frame less what the system's frame takes.
    RECT client{}, adjusted{0, 0, 0, 0};
    GetClientRect(window, &client);
    // Growing an empty rectangle gives the frame's thickness alone: if left became -8 and right 8,
    // the frame would take 16 pixels of the width. The call leaves out scroll bars, so the
    // equalities below also need none to be showing.
    AdjustWindowRectExForDpi(&adjusted, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), Window().Dpi());
    EXPECT_EQ(client.right, (frame.right - frame.left) - (adjusted.right - adjusted.left));
    EXPECT_EQ(client.bottom, (frame.bottom - frame.top) - (adjusted.bottom - adjusted.top));
}

TEST_F(LayoutTest, ControlsLieAtTheirDesignedPlacesAtTheFormsScale) {
    // The scale may exceed 1 even at 96 pixels per inch, so the places below are compared through
    // Scaled and not as bare design numbers.
    EXPECT_GE(form->ScaleFactor(), 1.0);
    struct Case {
        const qzt38::vcl::TControl* control;
        int left, top, width, height;
    };
    const Case cases[] = {
        {form->eAmbigOrig, 12, 120, 650, 21},
        {form->buToLessAmbig, 8, 176, 217, 25},
        {form->eLessAmbig, 12, 224, 650, 21},
        {form->buToOriginal, 8, 280, 529, 25},
        {form->eOrigFrmLessAmbig, 12, 328, 650, 21},
        {form->laCheckMatch, 144, 360, 329, 13},
        {form->buQuit, 536, 360, 75, 25},
    };
    for (const Case& c : cases) {
        const RECT bounds = Bounds(HandleOf(c.control));
        EXPECT_EQ(bounds.left, form->Scaled(c.left)) << c.control->Name();
        EXPECT_EQ(bounds.top, form->Scaled(c.top)) << c.control->Name();
        // Width and height are scaled by themselves, not as the difference of two scaled edges,
        // which rounding could make a pixel different.
        EXPECT_EQ(bounds.right - bounds.left, form->Scaled(c.width)) << c.control->Name();
        EXPECT_EQ(bounds.bottom - bounds.top, form->Scaled(c.height)) << c.control->Name();
    }
    // A label that sizes itself is one line of its caption in the form's font.
    const RECT label = Bounds(HandleOf(form->laLessAmib));
    // Its size follows the font, so it is measured from the caption instead of scaled from the
    // design.
    EXPECT_EQ(label.right - label.left, Window().TextWidth(form->laLessAmib->Caption()));
    EXPECT_EQ(label.bottom - label.top, Window().TextHeight());
}

TEST_F(LayoutTest, EveryFixedCaptionFitsItsControl) {
    for (const qzt38::vcl::TButton* button : {form->buToLessAmbig, form->buToOriginal, form->buQuit}) {
        const RECT bounds = Bounds(HandleOf(button));
        // A button must have 12 pixels to spare beyond its text; the verdict label below needs
        // only the width of the text itself.
        EXPECT_LE(Window().TextWidth(button->Caption()) + 12, bounds.right - bounds.left) << button->Name();
    }
    for (const char* verdict :
         {"Both encode and decode seem to be working", "There is a problem with encode and/or decode"}) {
        // The label keeps its designed width whatever it says, so both verdicts are measured
        // against it without being shown.
        const RECT bounds = Bounds(HandleOf(form->laCheckMatch));
        EXPECT_LE(Window().TextWidth(verdict), bounds.right - bounds.left) << verdict;
    }
}

TEST_F(LayoutTest, TheFormsFontIsTheDesignsAndEveryControlHasIt) {
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(Window().Font(), sizeof font, &font), 0);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"MS Sans Serif");
    // A negative height asks for the height of the characters, without the internal leading that a
    // positive one would include.
    EXPECT_EQ(font.lfHeight, -11);
    // Handles are compared, so each control must hold the form's own font object and not merely
    // one that looks the same.
    for (const qzt38::vcl::TControl* control : std::initializer_list<const qzt38::vcl::TControl*>{
             form->Memo1, form->laAmbidOrig, form->eAmbigOrig, form->buToLessAmbig, form->laCheckMatch})
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(HandleOf(control), WM_GETFONT, 0, 0)), Window().Font())
            << control->Name();
}

TEST_F(LayoutTest, TheMemoShowsAWholeNumberOfLinesAndNoFewerThanTheDesignsFour) {
    const HWND memo = HandleOf(form->Memo1);
    RECT text{};
    SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    const int line = Window().TextHeight();
    // With lines of 13 pixels, an area of 52 passes as four whole lines, while 58 would leave 6
    // pixels of a fifth line cut off.
    EXPECT_EQ((text.bottom - text.top) % line, 0)
        << "the text area holds " << (text.bottom - text.top) << " pixels";
    EXPECT_GE((text.bottom - text.top) / line, 4);
    // Its first line shows from the top; the fourth is the last whole one.
    EXPECT_EQ(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(LayoutTest, AWindowSmallerThanItsControlsScrollsThemIntoView) {
    SetWindowPos(window, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof vertical;
    vertical.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &vertical));
    const RECT quit = Bounds(HandleOf(form->buQuit));
    // nMax is the last position in the range, so the range is nMax + 1 pixels long. Quit's bottom
    // was taken before any scrolling: at scale 1 it is 360 + 25 = 385, so nMax must be at least
    // 384.
    EXPECT_GE(vertical.nMax + 1, quit.bottom) << "the range reaches the lowest control";
    SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageW(window, WM_HSCROLL, SB_BOTTOM, 0);
    Pump();
    RECT client{};
    GetClientRect(window, &client);
    const RECT scrolled = Bounds(HandleOf(form->buQuit));
    EXPECT_LE(scrolled.bottom, client.bottom) << "Quit is within the window once scrolled to the end";
    // Shows that the controls really moved up, and not only that Quit fits the window.
    EXPECT_LT(scrolled.top, quit.top);
    // Back at full size, nothing is scrolled and no scroll bar shows.
    SetWindowPos(window, nullptr, 0, 0, form->Scaled(699), form->Scaled(430), SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    // The designed place returns only if the scroll offset went back to zero with the larger size.
    EXPECT_EQ(Bounds(HandleOf(form->buQuit)).top, form->Scaled(360));
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
}

TEST_F(LayoutTest, AtAHigherDpiTheFontAndTheLayoutGrowWithIt) {
    // The suggested rectangle is the window's present size, not enlarged, so the growth checked
    // below must come from the form's own scaling.
    RECT suggested = WindowRect(window);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(Window().Font(), sizeof font, &font), 0);
    // 11 * 144 / 96 is 16.5, which rounds to 17.
    EXPECT_EQ(font.lfHeight, -17);  // 11 pixels at 96 per inch
    EXPECT_GE(form->ScaleFactor(), 1.5);
    const RECT frame = WindowRect(window);
    EXPECT_EQ(frame.right - frame.left, form->Scaled(699));
    EXPECT_EQ(frame.bottom - frame.top, form->Scaled(430));
    EXPECT_EQ(Bounds(HandleOf(form->buQuit)).left, form->Scaled(536));
    // The new DPI calls for another font, so a control still holding the old handle would fail
    // here.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(HandleOf(form->eAmbigOrig), WM_GETFONT, 0, 0)),
              Window().Font());
}

// Needs no form or window, so it is a plain TEST without the fixture.
TEST(PlatformTitle, IsTheExecutablesNameWithoutFolderOrExtensionInLowerCaseAfterTheFirst) {
    struct Case {
        const char* path;   // UTF-8
        const char* title;  // in the code page
    };
    // Either slash ends the folder, and the name stops at its first dot, so "Another.name.exe"
    // gives "Another". The first letter keeps its case and the rest is lowered, accented letters
    // too: the two UTF-8 bytes of capital E acute come out as the one byte 0xE9, its small form.
    const Case cases[] = {
        {"C:\\Program Files\\QZT38\\qzt38.exe", "qzt38"},
        {"C:\\Tools\\QZT38.EXE", "Qzt38"},
        {"D:/Other/Another.name.exe", "Another"},
        {"C:\\Q\xc3\x89"
         "B.X",
         "Q\xe9"
         "b"},
        {"qzt38", "qzt38"},
    };
    for (const Case& c : cases) EXPECT_EQ(qzt38::vcl::DefaultTitleFor(c.path), c.title) << c.path;
}

}  // namespace
}  // namespace win32_test
