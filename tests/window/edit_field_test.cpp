// The edit field's single-line rules: what a paste or a drop keeps, which
// character each key reports to OnKeyPress, text committed by an input
// method, and the 8-bit code page of Text.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <memory>

#include "window_fixture.h"

using namespace qzt38::vcl;

namespace {

// Drives a form with two edit fields, one that reports to handlers and one without any, and
// compares what the Qt widget holds with what the layer's Text reads. Text comes in through the
// clipboard, a drop, key events, input method events or SetText. The handlers leave their findings
// in the form's counters and key list, which a test clears just before the step it measures. A
// test that wants to alter characters on their way in sets onKey first.
class TFieldTestForm : public TForm {
  public:
    explicit TFieldTestForm(TApplication* Owner) : TForm(Owner) {}
    static const TFormDesign<TFieldTestForm>& Design();

    TEdit* eField = nullptr;
    TEdit* eQuiet = nullptr;  // no handlers at all

    void eFieldChange(TObject*) { ++changes; }
    // Stores the character before onKey can change it, so keys holds what arrived even when a test
    // swallows or replaces it. Key is a reference, so what onKey writes goes back to the caller.
    void eFieldKeyPress(TObject*, char32_t& Key) {
        keys.push_back(Key);
        if (onKey) onKey(Key);
    }

    int changes = 0;
    std::vector<char32_t> keys;
    // May stay empty; the handler checks it first, because calling an empty std::function throws.
    std::function<void(char32_t&)> onKey;
};

// clang-format off
const TFormDesign<TFieldTestForm>& TFieldTestForm::Design() {
    using F = TFieldTestForm;
    using Edit = TEditDesign<F>;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const TFormDesign<F> design{
        .Caption = "field test",
        .Left = 10, .Top = 20, .Width = 400, .Height = 120,
        .Font = TFontDesign{.Name = "MS Sans Serif", .Height = -11, .Color = clWindowText},
        .Controls = {
            Edit{.Field = &F::eField, .Name = "eField", .Left = 8, .Top = 8, .Width = 300, .Height = 21,
                 .TabOrder = 0, .OnChange = &F::eFieldChange, .OnKeyPress = &F::eFieldKeyPress},
            Edit{.Field = &F::eQuiet, .Name = "eQuiet", .Left = 8, .Top = 40, .Width = 300, .Height = 21,
                 .TabOrder = 1},
        },
    };
    return design;
}
// clang-format on

class EditFieldTest : public FormTest<TFieldTestForm> {
  protected:
    QLineEdit* Field() const { return EditOf(form->eField); }
};

// The ways text arrives from outside the field, each given the same text.
enum class Arrival { kCtrlV, kShiftInsert, kContextMenu, kDrop };

// Has no default label, so that a compiler can warn when a new way of arrival is not named here.
const char* NameOf(Arrival arrival) {
    switch (arrival) {
        case Arrival::kCtrlV:
            return "Ctrl+V";
        case Arrival::kShiftInsert:
            return "Shift+Insert";
        case Arrival::kContextMenu:
            return "context menu";
        case Arrival::kDrop:
            return "drop";
    }
    return "?";
}

// Brings text into the field by one of the ways and returns after the field has handled it. The
// three pastes overwrite the clipboard and replace a selection; the drop carries its own data and
// leaves the clipboard alone.
void Deliver(QLineEdit* edit, Arrival arrival, const QString& text) {
    switch (arrival) {
        case Arrival::kCtrlV:
            QApplication::clipboard()->setText(text);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case Arrival::kShiftInsert:
            QApplication::clipboard()->setText(text);
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Arrival::kContextMenu: {
            QApplication::clipboard()->setText(text);
            // Choose Paste in the menu as soon as it is up; shared, as a menu
            // that never comes up leaves the choice pending past this call.
            const auto chosen = std::make_shared<bool>(false);
            // Queued before the event is sent, so that the choice is made whether sending returns
            // at once or only after the menu has closed.
            QTimer::singleShot(0, [chosen] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                // A failed assertion leaves only this lambda. The flag then stays false, and the
                // wait below reports a second failure after 3 s.
                ASSERT_NE(menu, nullptr);
                for (QAction* action : menu->actions()) {
                    // Compares only the start, because Qt may append the shortcut to the action's
                    // text.
                    if (action->text().startsWith(QStringLiteral("&Paste"))) action->trigger();
                }
                // Triggering an action from code does not close the menu, and the wait below also
                // needs the popup gone.
                menu->close();
                *chosen = true;
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &event);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return *chosen && QApplication::activePopupWidget() == nullptr; }, 3000))
                << "the context menu's Paste was not chosen";
            break;
        }
        case Arrival::kDrop: {
            QMimeData data;
            data.setText(text);
            // Two pixels from the right edge at half height, well past a short text, so the drop
            // position is the end of the text.
            const QPointF at(edit->width() - 2, edit->height() / 2);
            // A drag enters a widget before it drops there, so the field gets both events in that
            // order. Both are handled inside sendEvent, so the local data outlives their use.
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            break;
        }
    }
}

// Runs eight texts through four ways of arrival, so a way that bypasses the single-line rule shows
// up under its own name.
TEST_F(EditFieldTest, APasteOrDropKeepsWhatComesBeforeTheFirstLineBreak) {
    struct Case {
        const char* arriving;
        const char* kept;
    };
    // LF, CR and CR LF each count as a break, while a tab is ordinary text. A break at the very
    // start leaves nothing to insert, so a paste over the selection then empties the field.
    const Case cases[] = {
        {"ABCD\n", "ABCD"},   {"ABCD\r\n", "ABCD"}, {"ABCD\r", "ABCD"}, {"AB\tCD", "AB\tCD"},
        {"AB\nCD\nEF", "AB"}, {"\nABCD", ""},       {"ABCD", "ABCD"},   {"AB\rCD", "AB"},
    };
    for (const Arrival arrival :
         {Arrival::kCtrlV, Arrival::kShiftInsert, Arrival::kContextMenu, Arrival::kDrop}) {
        for (const Case& c : cases) {
            form->eField->SetText("x");
            // With "x" selected, a paste replaces it and a drop does not: "AB\nCD\nEF" gives "AB"
            // when pasted and "xAB" when dropped.
            Field()->selectAll();
            Deliver(Field(), arrival, QString::fromLatin1(c.arriving));
            // A drop inserts at the point of the drop, here the end.
            const std::string expected = arrival == Arrival::kDrop ? std::string("x").append(c.kept) : c.kept;
            EXPECT_EQ(form->eField->Text(), expected)
                << NameOf(arrival) << " of " << testing::PrintToString(c.arriving);
        }
    }
}

// With the cursor after "12", only "ab" of "ab\ncd" goes in, giving "12ab34" and a cursor at 2 + 2
// = 4.
TEST_F(EditFieldTest, APasteAtTheCursorInsertsTheFirstLineThere) {
    form->eField->SetText("1234");
    Field()->setCursorPosition(2);
    Deliver(Field(), Arrival::kCtrlV, QStringLiteral("ab\ncd"));
    EXPECT_EQ(form->eField->Text(), "12ab34");
    EXPECT_EQ(Field()->cursorPosition(), 4);
    // A single undo must be enough, so the paste has to be one step in the field's history.
    QTest::keyClick(Field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->eField->Text(), "1234");  // undo takes the paste back
}

// The cut at the first line break belongs to text arriving from outside; SetText must not apply
// it, or the program would read back less than it wrote.
TEST_F(EditFieldTest, TextSetByTheProgramKeepsItsLineBreaks) {
    form->eField->SetText("AB\nCD\r\n");
    EXPECT_EQ(form->eField->Text(), "AB\nCD\r\n");
}

TEST_F(EditFieldTest, EachKeyReportsItsCharacterToOnKeyPress) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;            // what the X server's key map gives
        std::vector<char32_t> keys;  // what OnKeyPress sees
    };
    // Seven rows carry the same text "\r" yet expect 13, 10 or nothing, so the text alone cannot
    // decide. Ctrl turns either Enter key into 10, Alt+Enter reports nothing, and Ctrl+M stays 13
    // because its key is not Enter. Left has no text and so reports nothing.
    const Case cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", {13}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", {13}},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, "\r", {13}},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, "\r", {10}},
        {"Ctrl+keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "\r", {10}},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, "\r", {}},
        {"Ctrl+M", Qt::Key_M, Qt::ControlModifier, "\r", {13}},
        {"a", Qt::Key_A, Qt::NoModifier, "a", {U'a'}},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, "A", {U'A'}},
        {"e acute", Qt::Key_Eacute, Qt::NoModifier, "\xc3\xa9", {U'\u00e9'}},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", {27}},
        {"Left", Qt::Key_Left, Qt::NoModifier, "", {}},
    };
    for (const Case& c : cases) {
        form->keys.clear();
        form->eField->SetText("");
        // Built by hand so that the text is exactly the one in the table, instead of one that
        // QTest derives from the key.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        QApplication::sendEvent(Field(), &press);
        EXPECT_EQ(form->keys, c.keys) << c.name;
    }
}

// The commit holds four characters: e acute passes, x becomes 0 and is dropped, a passes and b
// becomes B. The list of keys still shows x and b, since it is filled before the replacement.
TEST_F(EditFieldTest, CommittedInputMethodTextPassesKeyPressCharacterByCharacter) {
    form->onKey = [](char32_t& key) {
        if (key == U'x') key = 0;     // swallowed
        if (key == U'b') key = U'B';  // replaced
    };
    Field()->setFocus();
    QInputMethodEvent preedit(QStringLiteral("e"), {});
    QApplication::sendEvent(Field(), &preedit);
    EXPECT_TRUE(form->keys.empty());  // text still being composed is not typed yet
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xc3\xa9xab"));
    QApplication::sendEvent(Field(), &commit);
    EXPECT_EQ(form->keys, (std::vector<char32_t>{U'\u00e9', U'x', U'a', U'b'}));
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, "aB"
    // would become part of the escape.
    EXPECT_EQ(form->eField->Text(),
              "\xe9"
              "aB");
}

// With no OnKeyPress to pass through, the committed text must still be inserted, and in the same
// code page.
TEST_F(EditFieldTest, CommittedTextReachesAFieldWithoutHandlers) {
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    QApplication::sendEvent(EditOf(form->eQuiet), &commit);
    EXPECT_EQ(form->eQuiet->Text(), "\xe9t\xe9");
}

// One character of the field is one byte of Text, in the Western code page.
TEST_F(EditFieldTest, TextIsOneByteForEachCharacterOfTheField) {
    struct Case {
        const char* shown;  // UTF-8 of what the field shows
        std::string text;   // what Text reads
    };
    // Some literals are split after an escape so that a following digit or letter such as 5, a or
    // b is not read as part of it.
    const Case cases[] = {
        {"caf\xc3\xa9", "caf\xe9"},
        {"\xe2\x82\xac"
         "5",
         "\x80"
         "5"},                                       // euro sign
        {"\xe2\x80\x9cq\xe2\x80\x9d", "\x93q\x94"},  // curly quotes
        {"\xc5\xb8\xc3\xbf", "\x9f\xff"},            // Y and y with diaeresis
        {"\xe4\xb8\xad"
         "a",
         "?a"},  // outside the code page
        {"\xf0\x9f\x98\x80"
         "b",
         "?b"},                            // beyond the BMP: one character, one "?"
        {"\xc2\x81\xc2\x9d", "\x81\x9d"},  // the bytes the code page leaves unassigned
        {"A\tB", "A\tB"},
    };
    for (const Case& c : cases) {
        // Checks the way from widget to Text first, then sends the expected bytes through the
        // other field to check the way back.
        Field()->setText(QString::fromUtf8(c.shown));
        EXPECT_EQ(form->eField->Text(), c.text) << c.shown;
        form->eQuiet->SetText(c.text);
        // A "?" that stood for an unmappable character cannot be turned back into it, so for those
        // rows the field must show the "?" itself. Every other row has to return to what was
        // shown.
        const QString expectedShown = c.text.find('?') == std::string::npos
                                          ? QString::fromUtf8(c.shown)
                                          : QString::fromLatin1(c.text.c_str());
        EXPECT_EQ(EditOf(form->eQuiet)->text(), expectedShown) << c.shown;
    }
}

// Covers the bytes 1 to 255, with zero left out. A size of 255 means that each byte became one
// UTF-16 unit, line breaks and control characters included.
TEST_F(EditFieldTest, EveryByteSurvivesTheFieldBothWays) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    form->eField->SetText(all);
    EXPECT_EQ(EditOf(form->eField)->text().size(), 255);
    EXPECT_EQ(form->eField->Text(), all);
}

// Text reads "?" both before and after, so a SetText that compared only those bytes would see no
// difference and leave the old character standing.
TEST_F(EditFieldTest, SettingTheTextAFieldShowsForAnUnmappableCharacterStillChangesIt) {
    TypeText(Field(), QString::fromUtf8("\xe4\xb8\xad"));
    ASSERT_EQ(form->eField->Text(), "?");
    // Typing the character has already raised a change, so the count starts again here.
    form->changes = 0;
    form->eField->SetText("?");  // reads the same, but the field shows another character
    EXPECT_EQ(Field()->text(), QStringLiteral("?"));
    EXPECT_EQ(form->changes, 1);
}

}  // namespace
