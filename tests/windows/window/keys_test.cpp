// Keys and focus on Windows: the design's tab order through the system's
// dialog navigation, Enter in the original converting (Ctrl+Enter not),
// a field's text selected when Tab brings the focus, pastes cut at their
// first line break, and each character one byte of the Western code page.
#include <vector>

#include "form_fixture.h"
#include "qzt38/less_ambig.h"
#include "shared_texts.h"
#include "win32/wide_text.h"

namespace win32_test {
namespace {

using KeysTest = FormTest;

// Walks the whole ring in both directions. The focus has to start on Memo1, because each step is
// checked against the place the step before it should have reached.
TEST_F(KeysTest, TabAndShiftTabFollowTheDesignsTabOrder) {
    const std::vector<const qzt38::vcl::TControl*> order = {
        form->Memo1,      form->eAmbigOrig, form->buToLessAmbig,     form->buToOriginal,
        form->eLessAmbig, form->buQuit,     form->eOrigFrmLessAmbig,
    };
    ASSERT_EQ(GetFocus(), HandleOf(order.front())) << "the first in the tab order has the focus";
    // The index runs to order.size() inclusive, so the last Tab wraps: with seven controls, 7 % 7
    // is 0 and the focus must come back to Memo1.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const HWND next = HandleOf(order[i % order.size()]);
        PressKey(VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == next; }))
            << "Tab to " << order[i % order.size()]->Name();
    }
    // Starting from Memo1 again, the first Shift+Tab wraps back to index 6, eOrigFrmLessAmbig, and
    // the last one lands on index 0. The decrement inside the condition lets the unsigned index
    // reach 0 without wrapping below it.
    for (std::size_t i = order.size(); i-- > 0;) {
        const HWND previous = HandleOf(order[i]);
        PressKey(VK_TAB, {VK_SHIFT});
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == previous; })) << "Shift+Tab to " << order[i]->Name();
    }
}

TEST_F(KeysTest, EnterInTheOriginalConvertsAndCtrlEnterDoesNot) {
    struct Case {
        std::initializer_list<WORD> held;
        bool converts;
    };
    const Case cases[] = {{{}, true}, {{VK_SHIFT}, true}, {{VK_CONTROL}, false}};
    for (const Case& c : cases) {
        form->eAmbigOrig->SetText("A1b2");
        // Emptied in every round, so a result left by the case before cannot pass for a new one.
        // For Ctrl+Enter the field must stay empty after the key has been handled.
        form->eLessAmbig->SetText("");
        Focus(form->eAmbigOrig);
        PressKey(VK_RETURN, c.held);
        const std::string expected = c.converts ? "pAx8bxGp" : "";
        EXPECT_TRUE(PumpUntil([&] { return form->eLessAmbig->Text() == expected; }))
            << "with " << c.held.size() << " modifiers: " << form->eLessAmbig->Text();
        EXPECT_EQ(form->eAmbigOrig->Text(), "A1b2") << "the field takes no line break";
    }
}

TEST_F(KeysTest, EnterOrSpaceOnAFocusedButtonPressesIt) {
    for (const WORD key : {WORD{VK_RETURN}, WORD{VK_SPACE}}) {
        form->eAmbigOrig->SetText("Hello");
        // Without this the Space round would pass on the text that Enter produced.
        form->eLessAmbig->SetText("");
        Focus(form->buToLessAmbig);
        PressKey(key);
        EXPECT_TRUE(PumpUntil([&] { return form->eLessAmbig->Text() == "pHex9x9x6p"; })) << "key " << key;
    }
}

TEST_F(KeysTest, TabIntoAFieldSelectsItsWholeText) {
    form->eLessAmbig->SetText("pAx8p");
    // buToOriginal comes just before eLessAmbig in the tab order, so a single Tab enters the
    // field.
    Focus(form->buToOriginal);
    PressKey(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == HandleOf(form->eLessAmbig); }));
    DWORD start = 0, end = 0;
    SendMessageW(HandleOf(form->eLessAmbig), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The end is one past the last selected character, so 0 to 5 covers all of "pAx8p".
    EXPECT_EQ(end, 5u);
    // Typing replaces it; Ctrl+A selects it all again.
    TypeText(L"x");
    // Only a replaced selection leaves "x" alone; with nothing selected the old text would still
    // be there around it.
    EXPECT_TRUE(PumpUntil([&] { return form->eLessAmbig->Text() == "x"; }));
    PressKey('A', {VK_CONTROL});
    // The first p replaces the selected "x" and the second follows it. Had Ctrl+A selected
    // nothing, the "x" would remain.
    TypeText(L"pp");
    EXPECT_TRUE(PumpUntil([&] { return form->eLessAmbig->Text() == "pp"; }));
}

TEST_F(KeysTest, APasteKeepsWhatComesBeforeItsFirstLineBreak) {
    struct Case {
        const wchar_t* pasted;
        const char* kept;
    };
    // Carriage return, line feed and the pair of them each end the text, while a tab is kept. A
    // paste that starts with a break, or is empty, still replaces the selection, so "old" becomes
    // "".
    const Case cases[] = {
        {L"ABCD1234\n", "ABCD1234"}, {L"ABCD\r\nEFGH", "ABCD"}, {L"AB\rCD", "AB"},
        {L"AB\tCD", "AB\tCD"},       {L"\nABCD", ""},           {L"", ""},
    };
    for (const Case& c : cases) {
        // Ctrl+V, and the context menu's Paste (the message itself).
        for (const bool byKey : {true, false}) {
            form->eAmbigOrig->SetText("old");
            SetClipboardText(c.pasted);
            Focus(form->eAmbigOrig);
            // Selects everything, so what the field holds afterwards comes from the paste alone.
            SendMessageW(HandleOf(form->eAmbigOrig), EM_SETSEL, 0, -1);
            if (byKey) {
                PressKey('V', {VK_CONTROL});
            } else {
                SendMessageW(HandleOf(form->eAmbigOrig), WM_PASTE, 0, 0);
            }
            EXPECT_TRUE(PumpUntil([&] { return form->eAmbigOrig->Text() == c.kept; }))
                << (byKey ? "Ctrl+V" : "WM_PASTE") << " of [" << qzt38::vcl::win32::Utf8Of(c.pasted)
                << "] left [" << form->eAmbigOrig->Text() << "]";
        }
    }
    // An empty paste onto nothing selected changes nothing, and raises no change.
    form->eAmbigOrig->SetText("kept");
    SetClipboardText(L"\r\n");
    int changes = 0;
    // Set after SetText, so that only a change raised by the paste is counted.
    form->eAmbigOrig->OnChange = [&](qzt38::vcl::TObject*) { ++changes; };
    // Equal ends select nothing and put the caret between "ke" and "pt", so text let through by
    // mistake would show in the middle.
    SendMessageW(HandleOf(form->eAmbigOrig), EM_SETSEL, 2, 2);
    SendMessageW(HandleOf(form->eAmbigOrig), WM_PASTE, 0, 0);
    Pump();
    EXPECT_EQ(form->eAmbigOrig->Text(), "kept");
    EXPECT_EQ(changes, 0);
}

TEST_F(KeysTest, EachCharacterIsOneByteOfTheWesternCodePage) {
    const std::string unacceptable(qzt38::texts::kUnacceptablePrefix);
    struct Case {
        const wchar_t* typed;  // into eLessAmbig
        std::string read;      // its text, one byte a character
        std::string decoded;
    };
    // The euro sign becomes the single byte 0x80. U+0100 has no place in the code page and reads
    // as a question mark, and the emoji, though typed as two UTF-16 units, must give one question
    // mark and not two. Decoding reports the first character of each text after the prefix.
    const Case cases[] = {
        {L"\u00e9"
         L"0b",
         "\xe9"
         "0b",
         unacceptable + "\xe9"},
        {L"\u20ac"
         L"0b",
         "\x80"
         "0b",
         unacceptable + "\x80"},
        {L"\u0100"
         L"0b",
         "?0b", unacceptable + "?"},
        {L"\U0001F600"
         L"0b",
         "?0b", unacceptable + "?"},
    };
    for (const Case& c : cases) {
        form->eLessAmbig->SetText("");
        Focus(form->eLessAmbig);
        TypeText(c.typed);
        EXPECT_TRUE(PumpUntil([&] { return form->eLessAmbig->Text() == c.read; }))
            << form->eLessAmbig->Text();
        Click(form->buToOriginal);
        EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), c.decoded);
        EXPECT_EQ(form->laCheckMatch->Caption(), kMismatch);
    }
    // Text the program sets shows as the code page's characters.
    form->eOrigFrmLessAmbig->SetText("\x80\xe9\x9f");
    EXPECT_EQ(Shown(form->eOrigFrmLessAmbig), L"\u20ac\u00e9\u0178");
}

TEST_F(KeysTest, ACharacterTheHandlerChangesOrSwallowsIsWhatTheFieldTakes) {
    // The key is passed by reference, so what the handler leaves in it is what the field receives.
    // From "axc", a turns into b, x is set to 0 and dropped, and c passes unchanged, which gives
    // "bc".
    form->eAmbigOrig->OnKeyPress = [](qzt38::vcl::TObject*, char32_t& key) {
        if (key == U'a') key = U'b';
        if (key == U'x') key = 0;
    };
    form->eAmbigOrig->SetText("");
    Focus(form->eAmbigOrig);
    TypeText(L"axc");
    EXPECT_TRUE(PumpUntil([&] { return form->eAmbigOrig->Text() == "bc"; })) << form->eAmbigOrig->Text();
}

}  // namespace
}  // namespace win32_test
