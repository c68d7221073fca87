// What a screen reader gets from the window on Windows: each field named by
// its label (through the labelled-by order that the system's accessibility
// reads, and by annotation), the outcome of a user's action announced
// without the focus moving, and the pressed button described by it. Where
// Wine's oleacc answers, the tests ask it; what the form told the system is
// checked as it was told.
#include <oleacc.h>

#include <algorithm>
#include <vector>

#include "form_fixture.h"
#include "qzt38/less_ambig.h"
#include "win32/wide_text.h"

namespace win32_test {
namespace {

// The name the system's accessibility gives a control's window; empty
// where it gives none.
std::wstring AccessibleName(HWND control) {
    IAccessible* accessible = nullptr;
    const HRESULT found =
        AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&accessible));
    if (FAILED(found)) return L"(no object: " + std::to_wstring(found) + L")";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring result;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) result = name;
    SysFreeString(name);
    accessible->Release();
    return result;
}

// The windows for which the events came, while a hook of this test listens.
class WinEvents {
  public:
    explicit WinEvents(DWORD event) {
        current_ = this;
        hook_ =
            SetWinEventHook(event, event, nullptr, Received, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~WinEvents() {
        UnhookWinEvent(hook_);
        current_ = nullptr;
    }
    WinEvents(const WinEvents&) = delete;
    WinEvents& operator=(const WinEvents&) = delete;
    std::vector<HWND> windows;

  private:
    static void CALLBACK Received(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (current_ != nullptr && object == OBJID_CLIENT && child == CHILDID_SELF)
            current_->windows.push_back(window);
    }
    static inline WinEvents* current_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
};

using AccessibilityTest = FormTest;

TEST_F(AccessibilityTest, EachFieldComesRightAfterTheLabelThatNamesIt) {
    struct Case {
        const qzt38::vcl::TEdit* field;
        const qzt38::vcl::TLabel* label;
    };
    const Case cases[] = {
        {form->eAmbigOrig, form->laAmbidOrig},
        {form->eLessAmbig, form->laLessAmib},
        {form->eOrigFrmLessAmbig, form->laAmbigFrmLessAmbig},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetWindow(HandleOf(c.field), GW_HWNDPREV), HandleOf(c.label)) << c.field->Name();
        const std::wstring caption = Shown(c.label);
        EXPECT_EQ(Window().presentation.NameOf(HandleOf(c.field)), caption) << c.field->Name();
        // Wine's oleacc names an edit control by the label before it.
        EXPECT_EQ(AccessibleName(HandleOf(c.field)), caption) << c.field->Name();
    }
    EXPECT_EQ(Window().presentation.NameOf(HandleOf(form->Memo1)), L"About this program");
    EXPECT_EQ(AccessibleName(window), qzt38::vcl::win32::TextOf(window))
        << "the window is named by its caption";
}

TEST_F(AccessibilityTest, AConversionTheUserStartsAnnouncesTheNewTextAndAVerdictIsAnnouncedAfterButton3) {
    const WinEvents live(EVENT_OBJECT_LIVEREGIONCHANGED);
    form->eAmbigOrig->SetText("Hello");
    Focus(form->eAmbigOrig);
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return form->eLessAmbig->Text() == "pHex9x9x6p"; }));
    EXPECT_EQ(Window().presentation.Announcement(), L"pHex9x9x6p");
    Click(form->buToOriginal);
    EXPECT_EQ(Window().presentation.Announcement(), qzt38::vcl::win32::WideOf(kMatch));
    // The button tells the verdict again when the focus comes back to it.
    EXPECT_EQ(Window().presentation.DescriptionOf(HandleOf(form->buToOriginal)),
              qzt38::vcl::win32::WideOf(kMatch));
    // Where the system has no notifications (Wine), the verdict's label is a
    // live region that tells its change; its name is the verdict.
    EXPECT_TRUE(PumpUntil([&] {
        return std::find(live.windows.begin(), live.windows.end(), HandleOf(form->laCheckMatch)) !=
               live.windows.end();
    }));
    EXPECT_EQ(AccessibleName(HandleOf(form->laCheckMatch)), qzt38::vcl::win32::WideOf(kMatch));
}

TEST_F(AccessibilityTest, TheNeutralStateIsNotAnnouncedAndTakesTheVerdictOffTheButton) {
    form->eAmbigOrig->SetText("Hello");
    form->eLessAmbig->SetText("pAp");
    Click(form->buToOriginal);
    ASSERT_EQ(Window().presentation.Announcement(), qzt38::vcl::win32::WideOf(kMismatch));
    Focus(form->eAmbigOrig);
    TypeText(L"x");
    ASSERT_TRUE(PumpUntil([&] { return form->laCheckMatch->Caption() == kNeutral; }));
    EXPECT_EQ(Window().presentation.Announcement(), L"");
    EXPECT_EQ(Window().presentation.DescriptionOf(HandleOf(form->buToOriginal)), L"");
}

TEST_F(AccessibilityTest, ALongTextIsAnnouncedCutShortAndTextSetByTheProgramNotAtAll) {
    const std::string original(300, 'A');
    form->eAmbigOrig->SetText(original);
    Click(form->buToLessAmbig);
    const std::wstring result = qzt38::vcl::win32::WideOf(qzt38::EncodeToLessAmbig(original));
    EXPECT_EQ(Window().presentation.Announcement(), result.substr(0, 200) + L"\u2026 (cut short: " +
                                                        std::to_wstring(result.size()) +
                                                        L" characters in all)");
    Window().presentation.Withdraw();
    form->eLessAmbig->SetText("set by the program");
    EXPECT_EQ(Window().presentation.Announcement(), L"");
}

}  // namespace
}  // namespace win32_test
