// The widget layer's guarantees, on a small form of its own.
#include <gtest/gtest-spi.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "qt_bridge.h"
#include "qzt38/vcl/startup.h"
#include "window_fixture.h"

using namespace qzt38::vcl;

// Checks the layer from both sides: tests act on the Qt widgets or on the layer's controls and
// then read the other side. The form's handlers count events, record what they saw and can throw
// or call a function that the test supplies. FormCreate has already changed the field once, so a
// test that counts changes sets the counter back first. Errors that leave a handler are expected
// in boxes, and tests that need a running loop queue their action before calling Run.
class TLayerTestForm : public TForm {
  public:
    explicit TLayerTestForm(TApplication* Owner) : TForm(Owner) {}
    static const TFormDesign<TLayerTestForm>& Design();

    TEdit* eField = nullptr;
    TButton* buAct = nullptr;
    TLabel* laOut = nullptr;
    TLabel* laFixed = nullptr;

    // The order matters: the state is sampled before SetText, which raises a change at once. The
    // throw stands between two visible steps, so a test can tell from the field and the label how
    // far the handler came.
    void FormCreate(TObject*) {
        controlsAtCreate = eField != nullptr && buAct != nullptr && eField->Text() == "design text";
        changesBeforeCreate = changes;
        eField->SetText("created");
        if (throwInCreate) throw std::runtime_error("create failed");
        laOut->SetCaption("after create");
    }
    // Records everything before it may throw, so the findings are complete in the error tests too.
    // Reading the field here shows that it holds the new text by the time the event is raised.
    void eFieldChange(TObject* Sender) {
        ++changes;
        textSeenByChange = eField->Text();
        senderOk = Sender == eField;
        if (throwInChange) throw std::runtime_error("change failed");
    }
    void eFieldKeyPress(TObject*, char32_t& Key) {
        keys.push_back(Key);
        if (onKey) onKey(Key);
    }
    // Counts before calling onAct, so a click whose action throws is still counted.
    void buActClick(TObject*) {
        ++clicks;
        if (onAct) onAct();
    }

    // Static because OnCreate runs while the form is being made, before a test has an object to
    // set it on. It is shared by later forms too, so whoever sets it must set it back.
    static inline bool throwInCreate = false;
    bool throwInChange = false;
    bool controlsAtCreate = false;
    // Starts at -1 so that a FormCreate that did not run cannot pass for one that saw no changes.
    int changesBeforeCreate = -1;
    int changes = 0;
    int clicks = 0;
    bool senderOk = false;
    std::string textSeenByChange;
    std::vector<char32_t> keys;
    std::function<void(char32_t&)> onKey;
    std::function<void()> onAct;
};

// clang-format off
const TFormDesign<TLayerTestForm>& TLayerTestForm::Design() {
    using F = TLayerTestForm;
    using Label = TLabelDesign<F>;
    using Edit = TEditDesign<F>;
    using Button = TButtonDesign<F>;
    // The text "design text" is what FormCreate looks for as proof that the design was applied
    // before it ran. The two labels differ in AutoSize, which the sizing test relies on.
    static const TFormDesign<F> design{
        .Caption = "layer test",
        .Left = 10, .Top = 20, .Width = 400, .Height = 200,
        .Font = TFontDesign{.Name = "MS Sans Serif", .Height = -11, .Color = clWindowText},
        .OnCreate = &F::FormCreate,
        .Controls = {
            Edit{.Field = &F::eField, .Name = "eField", .Left = 8, .Top = 8, .Width = 300, .Height = 21,
                 .Text = "design text", .TabOrder = 0, .OnChange = &F::eFieldChange,
                 .OnKeyPress = &F::eFieldKeyPress},
            Button{.Field = &F::buAct, .Name = "buAct", .Left = 8, .Top = 40, .Width = 100, .Height = 25,
                   .Caption = "Act", .TabOrder = 1, .OnClick = &F::buActClick},
            Label{.Field = &F::laOut, .Name = "laOut", .Left = 8, .Top = 80, .Width = 10, .Height = 13,
                  .Caption = "out"},
            Label{.Field = &F::laFixed, .Name = "laFixed", .Left = 8, .Top = 100, .Width = 200, .Height = 13,
                  .Caption = "fixed", .AutoSize = false, .Alignment = taCenter, .Color = clBtnFace},
        },
    };
    return design;
}
// clang-format on

using LayerTest = FormTest<TLayerTestForm>;

TEST_F(LayerTest, BuildsEveryControlBeforeOnCreateAndThenRunsIt) {
    EXPECT_TRUE(form->controlsAtCreate);
    EXPECT_EQ(form->changesBeforeCreate, 0);  // design texts raise no change event
    EXPECT_EQ(form->changes, 1);              // the change made by FormCreate does, at once
    EXPECT_EQ(form->textSeenByChange, "created");
    EXPECT_EQ(form->laOut->Caption(), "after create");
    EXPECT_EQ(Application->MainForm(), form);
    EXPECT_TRUE(boxes.empty());
}

// The field already holds "created" from FormCreate, so setting it again raises nothing. "other"
// and then the empty text each differ from what is there and raise one change.
TEST_F(LayerTest, SettingTextRaisesChangeOnceAndOnlyWhenItDiffers) {
    form->changes = 0;
    form->eField->SetText("created");
    EXPECT_EQ(form->changes, 0);
    form->eField->SetText("other");
    EXPECT_EQ(form->changes, 1);
    EXPECT_EQ(form->textSeenByChange, "other");
    EXPECT_TRUE(form->senderOk);
    form->eField->SetText("");
    EXPECT_EQ(form->changes, 2);
}

TEST_F(LayerTest, EditingByKeyboardRaisesChangeEveryTime) {
    QLineEdit* edit = EditOf(form->eField);
    edit->setFocus();
    form->eField->SetText("");
    // Reset after the field has been emptied, because that SetText raises a change of its own.
    form->changes = 0;
    // Each editing step adds one: two letters give 2, Backspace 3, undo 4, paste 5 and cut 6. The
    // paste counts once although it inserts two characters.
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(form->changes, 2);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(form->changes, 3);
    EXPECT_EQ(form->eField->Text(), "a");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);  // undo
    EXPECT_EQ(form->changes, 4);
    EXPECT_EQ(form->eField->Text(), "ab");
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->changes, 5);
    EXPECT_EQ(form->eField->Text(), "abXY");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);  // cut
    EXPECT_EQ(form->changes, 6);
    EXPECT_EQ(form->eField->Text(), "");
}

// The typed text follows "created". Its two characters take five bytes in UTF-8 but only two in
// Text, 0xE9 and 0x80.
TEST_F(LayerTest, TextHasOneByteForEachCharacterTheFieldShows) {
    TypeText(EditOf(form->eField), QString::fromUtf8("\xc3\xa9\xe2\x82\xac"));
    EXPECT_EQ(form->eField->Text(), "created\xe9\x80");
    form->eField->SetText("caf\xe9 ");
    EXPECT_EQ(EditOf(form->eField)->text(), QString::fromUtf8("caf\xc3\xa9 "));
}

TEST_F(LayerTest, KeyPressSeesEveryCharacterBeforeTheField) {
    QLineEdit* edit = EditOf(form->eField);
    form->eField->SetText("");
    std::string textAtKey;
    form->onKey = [&](char32_t&) { textAtKey = form->eField->Text(); };
    QTest::keyClicks(edit, "q");
    // Read before Enter is pressed, since the same function runs for those keys too and overwrites
    // the variable with "q".
    EXPECT_EQ(textAtKey, "");  // the field had not yet taken the character
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->keys, (std::vector<char32_t>{U'q', 13, 13}));
    EXPECT_EQ(form->eField->Text(), "q");  // Enter leaves the text alone
}

// A character beyond the BMP is one key press, one character, and reads as
// the one "?" of a character outside the code page.
TEST_F(LayerTest, ACharacterBeyondTheBmpIsTypedAsOneCharacter) {
    form->eField->SetText("");
    TypeText(EditOf(form->eField), QString::fromUtf8("a\xf0\x9f\x98\x80"
                                                     "b"));
    // The middle character takes two UTF-16 units in Qt, but the handler must get it as one whole
    // value, not as two halves.
    EXPECT_EQ(form->keys, (std::vector<char32_t>{U'a', U'\U0001F600', U'b'}));
    EXPECT_EQ(form->eField->Text(), "a?b");
}

// Of "abd", a is set to 0 and dropped, b goes in as c and d passes untouched, which leaves "cd".
TEST_F(LayerTest, KeyPressHandlerMaySwallowOrReplaceTheCharacter) {
    QLineEdit* edit = EditOf(form->eField);
    form->eField->SetText("");
    form->onKey = [](char32_t& key) {
        if (key == U'a') key = 0;
        if (key == U'b') key = U'c';
    };
    QTest::keyClicks(edit, "abd");
    EXPECT_EQ(form->eField->Text(), "cd");
}

// A plain QLineEdit stops at 32767 characters, so both texts lie far above Qt's default. The paste
// tries 1,048,576 characters and SetText 3,145,728, because the two take different ways into the
// field.
TEST_F(LayerTest, EditFieldHasNoLengthLimit) {
    const QString big(1 << 20, QLatin1Char('k'));
    QApplication::clipboard()->setText(big);
    QLineEdit* edit = EditOf(form->eField);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->eField->Text().size(), std::size_t{1} << 20);
    const std::string bigger(3 << 20, 'm');
    form->eField->SetText(bigger);
    EXPECT_EQ(form->eField->Text(), bigger);
}

TEST_F(LayerTest, ButtonAnswersMouseSpaceAndEnter) {
    QPushButton* button = ButtonOf(form->buAct);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(form->clicks, 1);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(form->clicks, 2);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(form->clicks, 3);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->clicks, 4);
    // No button is the default one, so Enter in the field has no button to press.
    EXPECT_FALSE(button->isDefault());
    QTest::keyClick(EditOf(form->eField), Qt::Key_Return);  // Enter in a field presses no button
    EXPECT_EQ(form->clicks, 4);
}

// The label keeps "step one", as work done before the error is not undone. The second click, with
// no action set, brings the count to 2 and adds no box, which shows that events still arrive
// normally.
TEST_F(LayerTest, ErrorInAHandlerIsShownAndTheWindowGoesOn) {
    form->onAct = [&] {
        form->laOut->SetCaption("step one");
        throw std::runtime_error("Something went wrong");
    };
    QTest::mouseClick(ButtonOf(form->buAct), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, TMessageBoxKind::kError);
    EXPECT_EQ(boxes[0].caption, Application->Title());
    EXPECT_EQ(boxes[0].text, "Something went wrong");
    EXPECT_EQ(form->laOut->Caption(), "step one");
    form->onAct = nullptr;
    QTest::mouseClick(ButtonOf(form->buAct), Qt::LeftButton);
    EXPECT_EQ(form->clicks, 2);
    EXPECT_EQ(boxes.size(), 1u);
}

// An error in a change event raised by a handler stops that handler too, and
// is shown once.
TEST_F(LayerTest, ErrorInANestedHandlerStopsTheOuterOne) {
    form->throwInChange = true;
    // The error starts in eFieldChange, leaves SetText and then leaves this function, so the
    // caption below is not set. Only the outermost event shows it, hence one box.
    form->onAct = [&] {
        form->eField->SetText("new");
        form->laOut->SetCaption("not reached");
    };
    QTest::mouseClick(ButtonOf(form->buAct), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "change failed");
    // The field had taken the text before the event was raised, and the error does not take it
    // back.
    EXPECT_EQ(form->eField->Text(), "new");
    EXPECT_EQ(form->laOut->Caption(), "after create");
}

// Terminate only asks the loop to end; the handler that called it runs on to its last line.
TEST_F(LayerTest, TerminateLetsTheRunningHandlerFinish) {
    bool stepsAfterTerminate = false;
    form->onAct = [&] {
        Application->Terminate();
        form->laOut->SetCaption("finished");
        stepsAfterTerminate = true;
    };
    // Queued so that the click happens inside the loop that Run starts; a quit asked for before
    // the loop exists would not be the case tested here.
    QTimer::singleShot(0, [&] { QTest::mouseClick(ButtonOf(form->buAct), Qt::LeftButton); });
    Application->Run();  // returns once the quit request is taken
    EXPECT_TRUE(stepsAfterTerminate);
    EXPECT_EQ(form->laOut->Caption(), "finished");
}

TEST_F(LayerTest, ClosingTheMainWindowEndsTheLoop) {
    // Queued for the same reason: the window has to close while Run is running.
    QTimer::singleShot(0, [&] { WindowOf(*form)->close(); });
    Application->Run();
    EXPECT_FALSE(WindowOf(*form)->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LayerTest, LabelsSizeToTheirCaptionUnlessAutoSizeIsOff) {
    QLabel* out = LabelOf(form->laOut);
    form->laOut->SetCaption("a longer caption than before");
    // An automatic label is exactly as wide as its caption and one text line high, so the designed
    // width of 10 no longer counts.
    EXPECT_EQ(out->width(), out->fontMetrics().horizontalAdvance(out->text()));
    EXPECT_EQ(out->height(), out->fontMetrics().height());
    QLabel* fixed = LabelOf(form->laFixed);
    form->laFixed->SetCaption("x");
    // Keeps its designed width of 200, scaled as the form is, although "x" needs far less.
    EXPECT_EQ(fixed->width(), form->Scaled(200));
    EXPECT_TRUE(fixed->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(fixed->autoFillBackground());
}

// Changes the colour twice to show that a later one replaces the earlier one. The third is a
// system colour, which has to be looked up in the palette.
TEST_F(LayerTest, FontColourRepaintsTheCaptionInIt) {
    form->laOut->Font()->SetColor(clGreen);
    EXPECT_EQ(TextColorOf(form->laOut), QColor(0, 128, 0));
    form->laOut->Font()->SetColor(clRed);
    EXPECT_EQ(TextColorOf(form->laOut), QColor(255, 0, 0));
    form->laOut->Font()->SetColor(clWindow);
    EXPECT_EQ(TextColorOf(form->laOut), QApplication::palette().color(QPalette::Base));
}

TEST(LayerColours, MapRgbAndSystemColours) {
    // Red is the lowest byte: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ(qt::ToQColor(0x00332211), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(qt::ToQColor(clBlack), QColor(0, 0, 0));
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(qt::ToQColor(clWindow), palette.color(QPalette::Base));
    EXPECT_EQ(qt::ToQColor(clWindowText), palette.color(QPalette::Text));
    EXPECT_EQ(qt::ToQColor(clBtnFace), palette.color(QPalette::Button));
}

// The directory and everything from the first dot on are dropped; the first character stays as it
// is and the rest become lower case. So "./build/QzT38.tar.gz" gives "Qzt38", and "qzt38" keeps
// its small q. Accented letters follow the same rule, and a character outside the code page
// becomes one "?".
TEST(LayerTitle, IsFormedFromTheExecutablesName) {
    const std::pair<std::string, std::string> cases[] = {
        {"qzt38", "qzt38"},
        {"/usr/local/bin/qzt38", "qzt38"},
        {"QZT38.bin", "Qzt38"},
        {"./build/QzT38.tar.gz", "Qzt38"},
        {"Tool", "Tool"},
        // Character by character, in the layer's code page.
        {"/opt/Q\xc3\x89"
         "B.X",
         "Q\xe9"
         "b"},
        {"\xc3\x84RGER", "\xc4rger"},
        {"\xc3\xa9T\xc3\x89", "\xe9t\xe9"},
        {"A\xe4\xb8\xad"
         "B",
         "A?b"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(DefaultTitleFor(path), title) << path;
}

TEST(LayerTitle, ComesFromTheRunningExecutableNotFromArgv0) {
    EXPECT_EQ(Application->Title(), "window_tests");  // main passes argv on unchanged
}

using LayerCreateErrorTest = WindowTest;

// Uses the fixture without this form, because the flag has to be set before the form is made.
TEST_F(LayerCreateErrorTest, ErrorInOnCreateIsShownAndTheFormIsStillMade) {
    TLayerTestForm::throwInCreate = true;
    TLayerTestForm* form = nullptr;
    Application->CreateForm(form);
    // Set back before the first assertion, since a failing ASSERT returns at once and would leave
    // later forms throwing.
    TLayerTestForm::throwInCreate = false;
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "create failed");
    EXPECT_EQ(form->eField->Text(), "created");  // the step before the error
    EXPECT_EQ(form->laOut->Caption(), "out");    // the step after it is not done
}

// A loop nobody ends is ended by the fixture's watchdog, as a failure.
TEST_F(LayerTest, AnEventLoopThatNeverEndsFailsWithinItsLimit) {
    watchdog.SetLimit(std::chrono::milliseconds(300));
    // The expected failure is caught and compared by part of its text, so it does not fail this
    // test. Run returns because the watchdog also ends the loop.
    EXPECT_NONFATAL_FAILURE(Application->Run(), "watchdog: an event loop ran for more than 300 ms");
}

// A time-consuming test that runs no loop is no concern of the watchdog.
TEST_F(LayerTest, TheWatchdogCountsOnlyTimeInsideALoop) {
    // The 400 ms spent below are four times this limit. The watchdog's timer does fire during
    // processEvents, but no loop is running then, so nothing adds up.
    watchdog.SetLimit(std::chrono::milliseconds(100));
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < 400) QApplication::processEvents();
    // A short real loop afterwards must end normally, without the earlier 400 ms being charged to
    // it.
    QTimer::singleShot(0, [] { Application->Terminate(); });
    Application->Run();
}
