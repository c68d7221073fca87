// The main window on the real widgets: its design, its handlers and the
// round-trip check, as a user drives them.
#include <QClipboard>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "broken_scheme_report.h"
#include "main_form_test.h"
#include "qt_bridge.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/less_ambig.h"
#include "shared_texts.h"

using namespace qzt38::vcl;

namespace {

// Compared whole with the form's caption, so a change to either text, even in the version part,
// fails the start-up test until both agree.
const std::string kVersionCaption =
    "QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b";
using namespace check_label_texts;
const std::string kInvalidInput(qzt38::texts::kInvalidInput);
// Ends just before the scheme letter, so a test can append the letter it expects: kUnacceptable +
// "e" for a field that starts with "e", or nothing for an empty field.
const std::string kUnacceptable(qzt38::texts::kUnacceptablePrefix);
const std::string kUnacceptableP = qzt38::texts::Unacceptable("p");

// The helpers act on the real Qt widgets behind the form's controls, so the form's own handlers
// run as they would for a user. A typical test types into eAmbigOrig, converts into eLessAmbig,
// converts back into eOrigFrmLessAmbig, and calls ExpectCheck between the steps to see when the
// label changes.
class MainWindowTest : public MainFormTest {
  public:
    // Public because RoundTrip, which is not a member or a subclass, has a field of this type.
    enum class Check { kNeutral, kMatch, kMismatch };

  protected:
    // The keys go to the field as it stands. A test that means to replace existing text calls
    // selectAll first.
    void TypeInto(TEdit* edit, const QString& text) { TypeText(EditOf(edit), text); }
    void PressEnterIn(TEdit* edit) { QTest::keyClick(EditOf(edit), Qt::Key_Return); }
    void Click(TButton* button) { QTest::mouseClick(ButtonOf(button), Qt::LeftButton); }

    // Checks caption and colour together, so a handler that updates one without the other fails.
    void ExpectCheck(Check state) {
        const QColor color = TextColorOf(form->laCheckMatch);
        switch (state) {
            case Check::kNeutral:
                EXPECT_EQ(form->laCheckMatch->Caption(), kNeutral);
                // The neutral colour comes from the current palette's field background rather than
                // a fixed value, so the expectation follows whatever scheme the test runs under.
                // Green and red are fixed.
                EXPECT_EQ(color, QApplication::palette().color(QPalette::Base));
                break;
            case Check::kMatch:
                EXPECT_EQ(form->laCheckMatch->Caption(), kMatch);
                EXPECT_EQ(color, QColor(0, 128, 0));
                break;
            case Check::kMismatch:
                EXPECT_EQ(form->laCheckMatch->Caption(), kMismatch);
                EXPECT_EQ(color, QColor(255, 0, 0));
                break;
        }
    }
};

TEST_F(MainWindowTest, StartsAsDesignedAfterFormCreate) {
    EXPECT_EQ(qzt38::ui::QZT38f1, form);
    EXPECT_EQ(form->Caption(), kVersionCaption);
    EXPECT_EQ(form->eAmbigOrig->Text(), "");
    // Unlike eAmbigOrig, these two fields start with their own names as text. The tab test reads
    // that text back as a selection, and converting straight after start decodes it.
    EXPECT_EQ(form->eLessAmbig->Text(), "eLessAmbig");
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), "eOrigFrmLessAmbig");
    ExpectCheck(Check::kNeutral);
    EXPECT_EQ(form->laAmbidOrig->Caption(),
              "1) Enter an Ambiguous Original. Then click \"Convert Original...\" button, or press the "
              "\"enter\" key.");
    EXPECT_EQ(form->laLessAmib->Caption(), "Less ambiguous alternative");
    EXPECT_EQ(form->laAmbigFrmLessAmbig->Caption(), "Ambiguous regenerated from less ambiguous");
    EXPECT_EQ(form->buToLessAmbig->Caption(), "2) Convert Original to Less Ambiguous");
    EXPECT_EQ(form->buToOriginal->Caption(),
              "3) Convert from Less Ambiguous back to Ambiguous version. Check will be made for match with "
              "original.");
    EXPECT_EQ(form->buQuit->Caption(), "Quit");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, MemoHoldsItsEightLinesReadOnly) {
    // This copy is also the reference for the last check, which shows that typing into the memo
    // changed none of its lines.
    const std::vector<std::string> lines = form->Memo1->Lines();
    // An assertion rather than an expectation, because the lines below index up to lines[7].
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].back(), ' ');
    EXPECT_EQ(lines[1], "typefaces, 0s and O's are hard to distinguish.");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "The code presented here converts ANY string to one with less ambiguity.");
    EXPECT_EQ(lines[5], "And the complementary function is also provided.");
    EXPECT_EQ(lines[7].rfind("https://", 0), 0u);
    auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(*form->Memo1));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(0, 0, 0));
    QTest::keyClicks(memo, "typed");
    EXPECT_EQ(form->Memo1->Lines(), lines);
}

TEST_F(MainWindowTest, TabOrderAndFirstFocusFollowTheDesign) {
    WindowOf(*form)->show();
    // Qt reports a focus widget only while one of the program's windows is active, so the focus
    // checks must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(*form)));
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*form->Memo1));
    // Memo1 stands at both ends: eight entries make seven Tab presses, the last of which must wrap
    // round to the start. Note that buToOriginal comes before eLessAmbig, which is not the order
    // down the window.
    const std::vector<QWidget*> order = {
        WidgetOf(*form->Memo1),
        WidgetOf(*form->eAmbigOrig),
        WidgetOf(*form->buToLessAmbig),
        WidgetOf(*form->buToOriginal),
        WidgetOf(*form->eLessAmbig),
        WidgetOf(*form->buQuit),
        WidgetOf(*form->eOrigFrmLessAmbig),
        WidgetOf(*form->Memo1),
    };
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "tab " << i;
    }
    // Tab into a field selects its whole text.
    while (QApplication::focusWidget() != WidgetOf(*form->eLessAmbig)) {
        // Focus is back on Memo1 here, so four more presses reach eLessAmbig. It has to arrive by
        // Tab, since a line edit given the focus by a plain setFocus does not select its text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(EditOf(form->eLessAmbig)->selectedText(), QStringLiteral("eLessAmbig"));
}

// Every caption fits its control at the scale in use, with the button's padding.
TEST_F(MainWindowTest, EveryCaptionFitsItsControl) {
    EXPECT_GE(form->ScaleFactor(), 1.0);
    for (TButton* button : {form->buToLessAmbig, form->buToOriginal, form->buQuit}) {
        const QPushButton* widget = ButtonOf(button);
        // Twelve pixels are kept for padding across. At scale 1 the Quit button is 75 wide, so its
        // caption may take up to 63.
        EXPECT_LE(widget->fontMetrics().horizontalAdvance(widget->text()) + 12, widget->width())
            << button->Name();
        EXPECT_GE(widget->height(), widget->fontMetrics().height() + 4) << button->Name();
    }
    QLabel* check = LabelOf(form->laCheckMatch);
    // At start the label holds the short neutral text, so each longer text is put in by hand to
    // measure it against the same width.
    for (const std::string& caption : {kMatch, kMismatch}) {
        form->laCheckMatch->SetCaption(caption);
        EXPECT_LE(check->fontMetrics().horizontalAdvance(check->text()), check->width()) << caption;
    }
    // Fields are checked for height alone, because a line edit scrolls text that is wider than
    // itself.
    for (TEdit* edit : {form->eAmbigOrig, form->eLessAmbig, form->eOrigFrmLessAmbig}) {
        EXPECT_GE(EditOf(edit)->height(), EditOf(edit)->fontMetrics().height() + 4);
    }
}

TEST_F(MainWindowTest, ControlsStandWhereTheDesignPutsThem) {
    struct Placement {
        TControl* control;
        int left, top, width;
    };
    // Values are in design units, before scaling. A width of -1 means that the width is not
    // checked, as for laAmbidOrig.
    const Placement placements[] = {
        {form->Memo1, 12, 24, 650},          {form->eAmbigOrig, 12, 120, 650},
        {form->buToLessAmbig, 8, 176, 217},  {form->eLessAmbig, 12, 224, 650},
        {form->buToOriginal, 8, 280, 529},   {form->eOrigFrmLessAmbig, 12, 328, 650},
        {form->laCheckMatch, 144, 360, 329}, {form->buQuit, 536, 360, 75},
        {form->laAmbidOrig, 24, 96, -1},
    };
    for (const Placement& p : placements) {
        const QRect geometry = WidgetOf(*p.control)->geometry();
        EXPECT_EQ(geometry.left(), form->Scaled(p.left)) << p.control->Name();
        EXPECT_EQ(geometry.top(), form->Scaled(p.top)) << p.control->Name();
        if (p.width > 0) {
            EXPECT_EQ(geometry.width(), form->Scaled(p.width)) << p.control->Name();
        }
    }
    // The window's position is compared unscaled, unlike the controls' positions inside it.
    EXPECT_EQ(WindowOf(*form)->pos(), QPoint(25, 105));
    // A window smaller than its controls scrolls rather than squeezing them.
    WindowOf(*form)->resize(300, 200);
    // At 536 design units the button lies beyond the 300-pixel window, so an unchanged left edge
    // shows that the controls kept their places.
    EXPECT_EQ(WidgetOf(*form->buQuit)->geometry().left(), form->Scaled(536));
}

// Type into eAmbigOrig, convert, convert back, and what the three fields and
// the check label must then show.
enum class Convert { kByEnter, kByButton };
// The name also becomes the end of the test's name, so it must be unique and made of letters and
// digits.
struct RoundTrip {
    const char* name;
    const char* typed;     // UTF-8, typed key by key into the field, empty at start
    const char* original;  // what its Text then reads: one byte a character, Western code page
    Convert convert;
    std::string lessAmbiguous;
    std::string regenerated;
    MainWindowTest::Check check;
};

// An escapable character becomes x and a code, and the whole is wrapped in p: "x1" gives x3 for x
// and x8 for 1, hence "px3x8p", while "key" has nothing to escape and gives "pkeyp". A character
// outside the code page arrives as one "?", even one that takes two UTF-16 units. Refused input
// leaves a message in eLessAmbig, which is then decoded like any other text. The table must stay
// below kInvalidInput and kUnacceptableP, which it copies during start-up in order of definition.
const RoundTrip kRoundTrips[] = {
    {"Empty", "", "", Convert::kByEnter, "pp", "", MainWindowTest::Check::kMatch},
    {"EveryEscapableKind", "Hello0OIl1", "Hello0OIl1", Convert::kByButton, "pHex9x9x6x4x7xCx9x8p",
     "Hello0OIl1", MainWindowTest::Check::kMatch},
    {"EscapeLetterAndDigit", "x1", "x1", Convert::kByEnter, "px3x8p", "x1", MainWindowTest::Check::kMatch},
    {"AllEscapable", "x0oO1lLiI5sS2zZ", "x0oO1lLiI5sS2zZ", Convert::kByButton,
     "px3x4x6x7x8x9xAxBxCxDxExFxGxHxJp", "x0oO1lLiI5sS2zZ", MainWindowTest::Check::kMatch},
    {"PlainOnly", "key", "key", Convert::kByEnter, "pkeyp", "key", MainWindowTest::Check::kMatch},
    {"ABlank", "hello world", "hello world", Convert::kByEnter, kInvalidInput, kUnacceptableP,
     MainWindowTest::Check::kMismatch},
    {"BeyondAscii", "caf\xc3\xa9", "caf\xe9", Convert::kByEnter, kInvalidInput, kUnacceptableP,
     MainWindowTest::Check::kMismatch},
    {"BeyondTheCodePage", "a\xe4\xb8\xad", "a?", Convert::kByEnter, kInvalidInput, kUnacceptableP,
     MainWindowTest::Check::kMismatch},
    {"BeyondTheBmp", "a\xf0\x9f\x98\x80", "a?", Convert::kByButton, kInvalidInput, kUnacceptableP,
     MainWindowTest::Check::kMismatch},
    // The text typed is what the invalid-input text decodes to: a match.
    {"TheUnacceptableInputText",
     "Sorry... characters in input are unacceptable to coding scheme in use, code "
     "scheme ID: p",
     "Sorry... characters in input are unacceptable to coding scheme in use, code "
     "scheme ID: p",
     Convert::kByEnter, kInvalidInput, kUnacceptableP, MainWindowTest::Check::kMatch},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in RoundTrip's namespace.
// Failures then show the scenario's name instead of the struct's raw bytes.
void PrintTo(const RoundTrip& trip, std::ostream* out) {
    *out << trip.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class MainWindowRoundTrip : public MainWindowTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(MainWindowRoundTrip, ShowsTheConversionsAndTheCheck) {
    const RoundTrip& trip = GetParam();
    TypeInto(form->eAmbigOrig, QString::fromUtf8(trip.typed));
    // Checks the change from UTF-8 keys to one byte a character before any conversion, so a
    // failure here is not mistaken for a coding fault.
    EXPECT_EQ(form->eAmbigOrig->Text(), trip.original);
    if (trip.convert == Convert::kByEnter) {
        PressEnterIn(form->eAmbigOrig);
    } else {
        Click(form->buToLessAmbig);
    }
    EXPECT_EQ(form->eLessAmbig->Text(), trip.lessAmbiguous);
    EXPECT_EQ(form->eAmbigOrig->Text(), trip.original);  // converting leaves the original alone
    // Converting forward gives no verdict; the label waits for the conversion back.
    ExpectCheck(Check::kNeutral);
    Click(form->buToOriginal);
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), trip.regenerated);
    ExpectCheck(trip.check);
    Click(form->buToOriginal);  // a second press changes nothing
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), trip.regenerated);
    ExpectCheck(trip.check);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MainWindowRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

// The field still reads "eLessAmbig", so its first letter, "e", is taken as the scheme letter and
// refused. The refusal text then differs from the empty original.
TEST_F(MainWindowTest, ConvertingBackStraightAfterStartIsAMismatch) {
    Click(form->buToOriginal);
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), kUnacceptable + "e");
    ExpectCheck(Check::kMismatch);
}

// "a" needs no escape and becomes "pap". Edited to "pAp" it still decodes, but to "A", so the
// comparison must tell upper case from lower.
TEST_F(MainWindowTest, ACaseChangeMadeByHandIsAMismatch) {
    TypeInto(form->eAmbigOrig, "a");
    PressEnterIn(form->eAmbigOrig);
    EXPECT_EQ(form->eLessAmbig->Text(), "pap");
    EXPECT_EQ(form->eAmbigOrig->Text(), "a");
    EditOf(form->eLessAmbig)->selectAll();
    TypeInto(form->eLessAmbig, "pAp");
    ExpectCheck(Check::kNeutral);  // typing in eLessAmbig moves nothing
    Click(form->buToOriginal);
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), "A");
    ExpectCheck(Check::kMismatch);
}

TEST_F(MainWindowTest, TypingAfterAMatchIsNeutralAtOnceAndKeepsTheOldTexts) {
    TypeInto(form->eAmbigOrig, "key");
    PressEnterIn(form->eAmbigOrig);
    Click(form->buToOriginal);
    ExpectCheck(Check::kMatch);
    TypeInto(form->eAmbigOrig, "s");
    ExpectCheck(Check::kNeutral);
    EXPECT_EQ(form->eLessAmbig->Text(), "pkeyp");
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), "key");
    // eLessAmbig still holds "pkeyp", which decodes to "key", while eAmbigOrig has gained an "s".
    Click(form->buToOriginal);  // compares the old decoding with the new text
    ExpectCheck(Check::kMismatch);
}

TEST_F(MainWindowTest, RepeatedEnterGivesTheSameTextAndLeavesTheLabel) {
    TypeInto(form->eAmbigOrig, "x1");
    PressEnterIn(form->eAmbigOrig);
    Click(form->buToOriginal);
    ExpectCheck(Check::kMatch);
    for (int i = 0; i < 3; ++i) {
        // Enter converts without touching the label, so the earlier match stays. Typing in
        // eAmbigOrig is what returns it to neutral.
        PressEnterIn(form->eAmbigOrig);
        EXPECT_EQ(form->eLessAmbig->Text(), "px3x8p");
        ExpectCheck(Check::kMatch);
    }
    EXPECT_EQ(form->eAmbigOrig->Text(), "x1");
}

TEST_F(MainWindowTest, TextTypedIntoTheResultFieldNeverCounts) {
    TypeInto(form->eAmbigOrig, "abc");
    PressEnterIn(form->eAmbigOrig);
    EditOf(form->eOrigFrmLessAmbig)->selectAll();
    TypeInto(form->eOrigFrmLessAmbig, "something else");
    ExpectCheck(Check::kNeutral);
    // The field is overwritten with a fresh decoding of eLessAmbig, and the match is judged on
    // that, not on what was typed there.
    Click(form->buToOriginal);
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), "abc");
    ExpectCheck(Check::kMatch);
}

TEST_F(MainWindowTest, AnEmptyLessAmbiguousFieldIsDecodedLikeAnyOther) {
    form->eLessAmbig->SetText("");
    Click(form->buToOriginal);
    // With no first character there is no scheme letter to name, so the message is the bare
    // prefix.
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), kUnacceptable);
    ExpectCheck(Check::kMismatch);
}

TEST_F(MainWindowTest, APastedMegabyteRoundTripsWhole) {
    const std::string chunk = "Hello0OIl1", encodedChunk = "Hex9x9x6x4x7xCx9x8";
    std::string big, encoded = "p";
    // Characters are encoded one by one, so the expected text can be built chunk by chunk inside a
    // single pair of p's. The loop stops after 104858 chunks of 10 characters, giving 1048580
    // characters, and 1887446 once encoded.
    while (big.size() < (std::size_t{1} << 20)) {
        big += chunk;
        encoded += encodedChunk;
    }
    encoded += "p";
    QApplication::clipboard()->setText(QString::fromStdString(big));
    QTest::keyClick(EditOf(form->eAmbigOrig), Qt::Key_V, Qt::ControlModifier);
    // A QLineEdit holds 32767 characters by default and cuts a longer paste, so this fails unless
    // the field's limit has been raised.
    EXPECT_EQ(form->eAmbigOrig->Text(), big);
    PressEnterIn(form->eAmbigOrig);
    EXPECT_EQ(form->eLessAmbig->Text(), encoded);
    Click(form->buToOriginal);
    EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), big);
    ExpectCheck(Check::kMatch);
}

TEST_F(MainWindowTest, QuitEndsTheMessageLoopWithoutAQuestion) {
    // Queued before Run, which blocks, so the click is delivered once the loop is turning. Run
    // returns only if the click ends the loop.
    QTimer::singleShot(0, [&] { Click(form->buQuit); });
    WindowOf(*form)->show();
    qzt38::vcl::Application->Run();
    EXPECT_TRUE(boxes.empty());
}

// A broken coding scheme is reported in the simple message box, the program
// is asked to end, and the handler that met it still finishes.
TEST_F(MainWindowTest, BrokenSchemeReportShowsTheMessageThenEndsTheProgram) {
    // The reaction is shared by the whole program, so the one it replaces is kept to be put back.
    const auto previous = qzt38::SetBrokenSchemeReaction(qzt38::ui::ShowBrokenSchemeAndQuit);
    constexpr qzt38::internal::SchemeConstants kBroken{"x0oO1lLiI5sS2zZ", 'x', 'p', qzt38::sAlphaNum};
    // Replaces the form's handler with one that encodes by the broken scheme. Its last statement
    // sets the caption, which proves that control came back from the report and ran to the end.
    form->buToLessAmbig->OnClick = [&](TObject*) {
        form->eLessAmbig->SetText(qzt38::internal::EncodeToLessAmbigUsing(kBroken, "Hello"));
        form->laCheckMatch->SetCaption("handler finished");
    };
    QTimer::singleShot(0, [&] { Click(form->buToLessAmbig); });
    qzt38::vcl::Application->Run();
    // Restored before the assertions, since a failed ASSERT leaves the test at once and later
    // tests would inherit this reaction.
    qzt38::SetBrokenSchemeReaction(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, qzt38::vcl::TMessageBoxKind::kMessage);
    EXPECT_EQ(boxes[0].caption, qzt38::vcl::Application->Title());
    EXPECT_EQ(boxes[0].text, qzt38::texts::kImpossibleScheme);
    // Encoding goes on after the report, with shifted codes: l gives xA and o gives x7, where the
    // working scheme gives x9 and x6.
    EXPECT_EQ(form->eLessAmbig->Text(), "pHexAxAx7p");
    EXPECT_EQ(form->laCheckMatch->Caption(), "handler finished");
}

}  // namespace
