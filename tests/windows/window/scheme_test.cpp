// The scheme's colours on Windows: every control painted in the system
// colours in force, followed when the scheme changes, and the verdict's green
// and red as designed on the design's face and readable on any other.
#include "win32/scheme.h"

#include <vector>

#include "colour/contrast.h"
#include "form_fixture.h"

namespace win32_test {
namespace {

using qzt38::vcl::colour::ContrastRatio;
using qzt38::vcl::win32::RgbOf;

// The colours a control is painted in: those the form gives when asked.
struct Painted {
    COLORREF text;
    COLORREF background;
};

// Asks the parent as a control does before it paints: the handler sets the text and background
// colours in the DC it is handed, and they are read back from there. The brush the message returns
// is ignored, so only these two colours are tested. Labels, edits and the memo are all asked with
// the same message.
Painted PaintedColours(HWND control) {
    HDC dc = GetDC(control);
    SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(control));
    // Read before the release, because a released DC no longer holds what the handler set.
    const Painted painted{GetTextColor(dc), GetBkColor(dc)};
    ReleaseDC(control, dc);
    return painted;
}

// A scheme set for the whole (test's own) session, and the one before it
// put back afterwards.
class SchemeTest : public FormTest {
  protected:
    void TearDown() override {
        // Empty when the test never called UseScheme, and then the system colours are left alone.
        if (!saved_.empty())
            SetSysColors(static_cast<int>(elements_.size()), elements_.data(), saved_.data());
        FormTest::TearDown();
    }
    void UseScheme(COLORREF face, COLORREF faceText, COLORREF window, COLORREF windowText) {
        saved_.clear();
        for (const int element : elements_) saved_.push_back(GetSysColor(element));
        const COLORREF colours[] = {face, faceText, window, windowText};
        // The two arrays are paired by index, so colours must keep the order and the length of
        // elements_.
        SetSysColors(static_cast<int>(elements_.size()), elements_.data(), colours);
        // Waits until the new face is in force, then pumps once more so that the form handles the
        // change before any colour is asked for.
        ASSERT_TRUE(PumpUntil([&] { return GetSysColor(COLOR_BTNFACE) == face; }));
        Pump();
    }

  private:
    std::vector<int> elements_ = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOW, COLOR_WINDOWTEXT};
    std::vector<COLORREF> saved_;
};

// Writes the encoded text straight into its box, so the click tests decoding and comparison
// without the encoder. The original is set first, since changing it resets the verdict that the
// click then gives.
void RoundTrip(qzt38::ui::TQZT38f1& form, const char* lessAmbiguous) {
    form.eAmbigOrig->SetText("Hello");
    form.eLessAmbig->SetText(lessAmbiguous);
    SendMessageW(qzt38::vcl::HandleOf(*form.buToOriginal), BM_CLICK, 0, 0);
    Pump();
}

// The same form is asked before and after the change, so a colour remembered from its creation
// would fail under the second scheme.
TEST_F(SchemeTest, ControlsArePaintedInTheSchemesColoursAndFollowAChange) {
    const auto expectScheme = [&](const char* what) {
        EXPECT_EQ(PaintedColours(HandleOf(form->eAmbigOrig)).background, GetSysColor(COLOR_WINDOW)) << what;
        EXPECT_EQ(PaintedColours(HandleOf(form->eAmbigOrig)).text, GetSysColor(COLOR_WINDOWTEXT)) << what;
        EXPECT_EQ(PaintedColours(HandleOf(form->laAmbidOrig)).background, GetSysColor(COLOR_BTNFACE)) << what;
        // Labels stand on the face but take the form's font colour, clWindowText: under the dark
        // scheme 0xE0 grey is expected, not the 0xF0 of the button text.
        EXPECT_EQ(PaintedColours(HandleOf(form->laAmbidOrig)).text, GetSysColor(COLOR_WINDOWTEXT)) << what;
    };
    expectScheme("the session's scheme");
    UseScheme(RGB(0x35, 0x35, 0x35), RGB(0xF0, 0xF0, 0xF0), RGB(0x1E, 0x1E, 0x1E), RGB(0xE0, 0xE0, 0xE0));
    expectScheme("a dark scheme");
    // The memo's designed black is drawn in the scheme's text colour where it
    // would not be read.
    EXPECT_EQ(PaintedColours(HandleOf(form->Memo1)).text, RGB(0xE0, 0xE0, 0xE0));
}

TEST_F(SchemeTest, TheVerdictsHuesAreAsDesignedOnTheDesignFaceAndReadableOnAnyOther) {
    struct Case {
        const char* what;
        COLORREF face, faceText, window, windowText;
        COLORREF green, red;  // as drawn
    };
    // By the WCAG formula the designed green has a contrast of about 2.4 on the 0x35 face and the
    // red about 3.1, both under 4.5. Each is therefore expected lighter but in its own hue: green
    // rises from 0x80 to 0xBA, and red gains equal green and blue, 0x73.
    const Case cases[] = {
        {"the design's face", RGB(0xF0, 0xF0, 0xF0), 0, RGB(0xFF, 0xFF, 0xFF), 0, RGB(0, 0x80, 0),
         RGB(0xFF, 0, 0)},
        {"a dark face", RGB(0x35, 0x35, 0x35), RGB(0xF0, 0xF0, 0xF0), RGB(0x1E, 0x1E, 0x1E),
         RGB(0xE0, 0xE0, 0xE0), RGB(0, 0xBA, 0), RGB(0xFF, 0x73, 0x73)},
    };
    for (const Case& c : cases) {
        UseScheme(c.face, c.faceText, c.window, c.windowText);
        RoundTrip(*form, "pHex9x9x6p");
        // The caption is settled first, so that the colour is compared for the right verdict: the
        // first text must decode to "Hello", the second to something else.
        ASSERT_EQ(form->laCheckMatch->Caption(), kMatch);
        EXPECT_EQ(PaintedColours(HandleOf(form->laCheckMatch)).text, c.green) << c.what;
        RoundTrip(*form, "pAp");
        ASSERT_EQ(form->laCheckMatch->Caption(), kMismatch);
        EXPECT_EQ(PaintedColours(HandleOf(form->laCheckMatch)).text, c.red) << c.what;
        // The designed red reaches only about 3.5 on the 0xF0 face and is kept all the same, so
        // the bound there is 1.0, which two equal colours already meet.
        EXPECT_GE(ContrastRatio(RgbOf(c.red), RgbOf(c.face)), c.face == RGB(0xF0, 0xF0, 0xF0) ? 1.0 : 4.5);
    }
}

TEST_F(SchemeTest, OnTheSessionsOwnFaceTheVerdictIsReadable) {
    for (const char* lessAmbiguous : {"pHex9x9x6p", "pAp"}) {
        RoundTrip(*form, lessAmbiguous);
        const Painted verdict = PaintedColours(HandleOf(form->laCheckMatch));
        EXPECT_EQ(verdict.background, GetSysColor(COLOR_BTNFACE));
        if (verdict.background == RGB(0xF0, 0xF0, 0xF0)) continue;  // the design's face: as designed
        EXPECT_GE(ContrastRatio(RgbOf(verdict.text), RgbOf(verdict.background)),
                  qzt38::vcl::colour::kMinimumTextContrast)
            << form->laCheckMatch->Caption();
    }
}

// The pixel of the screen at the memo's top-left corner, its border's.
COLORREF MemoCorner(HWND memo) {
    // The window rectangle is in screen coordinates, as is the DC of the whole screen, so a pixel
    // of the border outside the client area can be read.
    RECT frame{};
    GetWindowRect(memo, &frame);
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, frame.left, frame.top);
    ReleaseDC(nullptr, screen);
    return pixel;
}

TEST_F(SchemeTest, TheMemoShowsTheFocusWithARingThatStandsOutFromTheFaceAndItsBackground) {
    const HWND memo = HandleOf(form->Memo1);
    const qzt38::vcl::colour::Rgb beside[] = {RgbOf(GetSysColor(COLOR_BTNFACE)),
                                              RgbOf(GetSysColor(COLOR_WINDOW))};
    // The ring lies between the form's face and the memo's background, so one colour must stand
    // out from both. It starts from the highlight colour and only its lightness is fitted.
    const qzt38::vcl::colour::Rgb ring = qzt38::vcl::colour::WithContrastingLightness(
        RgbOf(GetSysColor(COLOR_HIGHLIGHT)), beside, qzt38::vcl::colour::kMinimumIndicatorContrast);
    const COLORREF ringColour = RGB(ring.red, ring.green, ring.blue);
    for (const auto& colour : beside) EXPECT_GE(ContrastRatio(ring, colour), 3.0);
    Focus(form->Memo1);
    // Focus changes are painted later, through messages, so the pixel is polled instead of read
    // once.
    EXPECT_TRUE(PumpUntil([&] { return MemoCorner(memo) == ringColour; })) << std::hex << MemoCorner(memo);
    Focus(form->eAmbigOrig);
    EXPECT_TRUE(PumpUntil([&] { return MemoCorner(memo) != ringColour; }));
}

// Setting the text runs the form's change handler, which resets the verdict. The neutral dashes
// must keep the plain window colour, without the correction for contrast that the green and red
// get.
TEST_F(SchemeTest, TheNeutralStateStaysFaint) {
    form->eAmbigOrig->SetText("changed");
    ASSERT_EQ(form->laCheckMatch->Caption(), kNeutral);
    EXPECT_EQ(PaintedColours(HandleOf(form->laCheckMatch)).text, GetSysColor(COLOR_WINDOW));
}

}  // namespace
}  // namespace win32_test
