// A long random session on the real window: seeded sequences of thousands of
// actions a person could take (typing, pasting, deleting, undo, Enter, the
// two conversion buttons, Tab, editing the result fields by hand), with the
// window's invariants checked after every step. Texts of up to 8 MiB are
// pasted among the steps. A failure names its seed and step; replay it with
//   QZT38_MONKEY_SEED=<seed> window_tests --gtest_filter='Monkey*'
// (QZT38_MONKEY_STEPS sets the number of steps).
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "controls/line_field.h"
#include "main_form_test.h"
#include "qt_bridge.h"
#include "reference_conversions.h"
#include "shared_texts.h"

using namespace qzt38::vcl;

namespace {

// Drives the form with key and mouse events picked by one seeded generator and compares the three
// fields and the check label with a snapshot taken before each action. RunSession loops over the
// steps, RandomAction performs one action and hands its snapshot to CheckAfter, and BigRoundTrip
// takes the place of the random action at chosen steps. Fail reports from seed_, step_ and
// action_, so these must be set before a check runs. A false result travels back up through the
// callers and ends the session.
enum class Check { kNeutral, kMatch, kMismatch };

const char* Name(Check check) {
    switch (check) {
        case Check::kNeutral:
            return "neutral";
        case Check::kMatch:
            return "match";
        case Check::kMismatch:
            return "mismatch";
    }
    // The switch has no default, so a compiler can warn about an enumerator left out; this line is
    // reached only by a value outside the enumeration.
    return "?";
}

// Where big texts are pasted: step index and size.
struct BigPaste {
    // RunSession looks only at the next entry of its list, so entries must stand in strictly
    // ascending order of step: one whose step has already gone by would hold back itself and those
    // after it.
    int step;
    std::size_t size;
};

class MonkeyTest : public MainFormTest {
  protected:
    // Runs `steps` random actions from `seed`; false, after reporting, at
    // the first broken invariant.
    bool RunSession(unsigned seed, int steps, const std::vector<BigPaste>& bigPastes) {
        // Every random choice of a session comes from this one generator, so adding, removing or
        // reordering a Pick call changes what a given seed does from there on.
        random_.seed(seed);
        seed_ = seed;
        WindowOf(*form)->show();
        std::size_t nextBig = 0;
        for (step_ = 0; step_ < steps; ++step_) {
            // A big paste uses up its step: no random action follows it before the next step.
            if (nextBig < bigPastes.size() && bigPastes[nextBig].step == step_) {
                if (!BigRoundTrip(bigPastes[nextBig++].size)) return false;
                continue;
            }
            if (!RandomAction()) return false;
        }
        return true;
    }

  private:
    TEdit* Field(int index) const {
        // The order fixes the indexes used throughout: 0 is the text to encode, 1 its encoding, 2
        // the decoding. The pointers are read from form on each call because the test replaces the
        // form between sessions.
        TEdit* const fields[] = {form->eAmbigOrig, form->eLessAmbig, form->eOrigFrmLessAmbig};
        return fields[index];
    }

    // The captions are matched word for word, and any other caption counts as neutral. If the
    // form's wording changes, these strings must follow, or a verdict is read as neutral.
    Check Shown() const {
        const std::string caption = form->laCheckMatch->Caption();
        if (caption == "Both encode and decode seem to be working") return Check::kMatch;
        if (caption == "There is a problem with encode and/or decode") return Check::kMismatch;
        return Check::kNeutral;
    }

    bool Fail(const std::string& what) {
        // ADD_FAILURE records the failure without leaving the function, which lets this return a
        // bool; the fatal ASSERT macros work only in functions returning void. Callers can thus
        // write return Fail(...).
        ADD_FAILURE() << "monkey seed " << seed_ << ", step " << step_ << " (" << action_ << "): " << what
                      << "\nreplay: QZT38_MONKEY_SEED=" << seed_ << " window_tests --gtest_filter='Monkey*'";
        return false;
    }

    // A short random text: ASCII letters and digits mostly, some other
    // printable ASCII, and characters beyond ASCII: some in the fields' code
    // page, some not, one outside the BMP. A pasted text also holds control
    // characters and line breaks, which no key types.
    enum class Source { kKeyboard, kClipboard };
    QString ShortText(std::size_t most, Source source = Source::kClipboard) {
        static const QString printable =
            QString::fromUtf8("0oO1lLiI5sS2zZx .-_~\xc2\xa0\xc3\xa9\xc3\x9f\xe4\xb8\xad\xf0\x9f\x98\x80");
        static const QString any = printable + QString::fromUtf8("\t\x01\x1b\x7f\r\n");
        const QString& others = source == Source::kKeyboard ? printable : any;
        const std::string_view alnum = qzt38::texts::kAlphaNum;
        QString text;
        // From 0 to most rounds, so empty texts occur. The bound counts characters, not UTF-16
        // units: a surrogate pair takes one round and adds two units, so the size can exceed most.
        const std::size_t length = Pick(most + 1);
        for (std::size_t i = 0; i < length; ++i) {
            // Four rounds in five on average give a letter or digit, the fifth a character from
            // the other set.
            if (Pick(5) != 0) {
                text += QChar(alnum[Pick(alnum.size())]);
            } else {
                // The index counts UTF-16 units, so it can land on either half of a surrogate
                // pair; the branches below take both halves whichever was hit.
                const qsizetype k = static_cast<qsizetype>(Pick(static_cast<std::size_t>(others.size())));
                // Keep a surrogate pair whole.
                if (others[k].isLowSurrogate()) {
                    text += others.mid(k - 1, 2);
                } else if (others[k].isHighSurrogate()) {
                    text += others.mid(k, 2);
                } else {
                    text += others[k];
                }
            }
        }
        return text;
    }

    // Uniform over 0 to n - 1. n must be at least 1, since n - 1 wraps round to the largest size_t
    // for 0. The standard leaves the distribution's algorithm open, so another standard library
    // may turn the same seed into other actions.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    // Goes through the clipboard and the shortcuts as a person would. Without replaceAll the text
    // lands at the cursor, or over whatever an earlier step left selected.
    void Paste(TEdit* field, const QString& text, bool replaceAll) {
        QLineEdit* edit = EditOf(field);
        QApplication::clipboard()->setText(text);
        if (replaceAll) QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // One random action, then the invariants.
    bool RandomAction() {
        // Drawn for every action, also for those that ignore the field, such as the buttons and
        // Tab.
        const int target = static_cast<int>(Pick(3));
        TEdit* field = Field(target);
        QLineEdit* edit = EditOf(field);
        // Must be taken before the switch, as CheckAfter judges the action by what differs from
        // it.
        const std::string before[3] = {Field(0)->Text(), Field(1)->Text(), Field(2)->Text()};
        const Check shownBefore = Shown();
        std::string expectedText;  // what `field` must hold afterwards, where that is known
        // Set only where the result follows from the text before or the text pasted. Undo,
        // backspace and a paste at the cursor depend on history, cursor or selection, so for them
        // only the other invariants are checked.
        bool known = false;
        bool converted = false;
        bool checked = false;
        switch (Pick(11)) {
            case 0: {
                action_ = "type at the end";
                const QString text = ShortText(8, Source::kKeyboard);
                // End drops any selection and moves behind the last character, so the typed text
                // is appended and the result is the old text plus the new.
                QTest::keyClick(edit, Qt::Key_End);
                TypeText(edit, text);
                expectedText = before[target] + qzt38::vcl::qt::FromQString(text);
                known = true;
                break;
            }
            case 1: {
                action_ = "paste over all";
                const QString text = ShortText(40);
                Paste(field, text, true);
                // A pasted text may hold line breaks, and the field is expected to keep just what
                // FirstLineOf leaves of it.
                expectedText = qzt38::vcl::qt::FromQString(qzt38::vcl::qt::FirstLineOf(text));
                known = true;
                break;
            }
            case 2:
                action_ = "paste at the cursor";
                Paste(field, ShortText(20), false);
                break;
            case 3:
                action_ = "backspace";
                QTest::keyClick(edit, Qt::Key_Backspace);
                break;
            case 4:
                action_ = "select all and delete";
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Delete);
                expectedText.clear();
                known = true;
                break;
            case 5:
                action_ = "undo";
                QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
                break;
            case 6:
                action_ = "home and delete";
                QTest::keyClick(edit, Qt::Key_Home);
                QTest::keyClick(edit, Qt::Key_Delete);
                break;
            case 7:
                action_ = "Enter";
                QTest::keyClick(edit, Qt::Key_Return);
                // Only Enter in eAmbigOrig is held to have converted; in the other two fields it
                // must not disturb the check.
                converted = target == 0;
                break;
            case 8:
                action_ = "click buToLessAmbig";
                QTest::mouseClick(ButtonOf(form->buToLessAmbig), Qt::LeftButton);
                converted = true;
                break;
            case 9:
                action_ = "click buToOriginal";
                QTest::mouseClick(ButtonOf(form->buToOriginal), Qt::LeftButton);
                checked = true;
                break;
            // Pick(11) gives 0 to 10, so this is the case 10. A new case needs a larger bound, or
            // it is never chosen.
            default:
                action_ = "Tab";
                // The key goes to the widget that has the focus, so successive Tabs walk on
                // through the window; the chosen field serves when nothing has it.
                QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : edit,
                                Qt::Key_Tab);
                break;
        }
        return CheckAfter(before, shownBefore, target, known ? &expectedText : nullptr, converted, checked);
    }

    // Checks the predicted text first, then the encoding, then the check label. A null expected
    // means the text could not be predicted; converted and checked say which button's work must
    // now be visible.
    bool CheckAfter(const std::string (&before)[3], Check shownBefore, int target,
                    const std::string* expected, bool converted, bool checked) {
        const std::string after[3] = {Field(0)->Text(), Field(1)->Text(), Field(2)->Text()};
        if (expected != nullptr && after[target] != *expected) {
            return Fail("field " + std::to_string(target) + " holds " + std::to_string(after[target].size()) +
                        " bytes, expected " + std::to_string(expected->size()));
        }
        if (converted && after[1] != qzt38::reference::Encode(after[0])) {
            return Fail("eLessAmbig is not the encoding of eAmbigOrig");
        }
        const Check shown = Shown();
        if (checked) {
            // Every byte is one character of a field, so the decoding arrives whole.
            if (after[2] != qzt38::reference::Decode(before[1]))
                return Fail("eOrigFrmLessAmbig is not the decoding");
            // Either verdict can be right, as eAmbigOrig and eLessAmbig may have been edited
            // separately since the last conversion. The one due follows from comparing the
            // decoding with eAmbigOrig as it stands now.
            const Check due = after[2] == after[0] ? Check::kMatch : Check::kMismatch;
            if (shown != due)
                return Fail(std::string("the check shows ") + Name(shown) + ", due " + Name(due));
        } else if (after[0] != before[0]) {
            if (shown != Check::kNeutral)
                return Fail(std::string("eAmbigOrig changed, the check shows ") + Name(shown));
        } else if (shown != shownBefore && !(target == 0 && shown == Check::kNeutral)) {
            // Only an edit of eAmbigOrig that leaves its text as it was may
            // still count as a change.
            return Fail(std::string("the check moved from ") + Name(shownBefore) + " to " + Name(shown));
        }
        return true;
    }

    // A big text pasted over eAmbigOrig, converted and checked, then all
    // three fields replaced by short texts again, each step checked.
    bool BigRoundTrip(std::size_t size) {
        // Built from kAlphaNum alone, it has no line break to cut it short, so the field must hold
        // the whole of it.
        std::string big;
        big.reserve(size);
        while (big.size() < size) big += qzt38::texts::kAlphaNum[Pick(qzt38::texts::kAlphaNum.size())];
        const QString text = QString::fromStdString(big);
        // Three phases that each need a fresh snapshot: paste, convert, check. They must run in
        // this order, as each works on what the one before left in the fields.
        for (int i = 0; i < 3; ++i) {
            const std::string before[3] = {Field(0)->Text(), Field(1)->Text(), Field(2)->Text()};
            const Check shownBefore = Shown();
            if (i == 0) {
                action_ = "paste " + std::to_string(size) + " bytes over eAmbigOrig";
                Paste(form->eAmbigOrig, text, true);
                if (!CheckAfter(before, shownBefore, 0, &big, false, false)) return false;
            } else if (i == 1) {
                action_ = "Enter after the big paste";
                QTest::keyClick(EditOf(form->eAmbigOrig), Qt::Key_Return);
                if (!CheckAfter(before, shownBefore, 0, &big, true, false)) return false;
            } else {
                action_ = "buToOriginal after the big paste";
                QTest::mouseClick(ButtonOf(form->buToOriginal), Qt::LeftButton);
                // Expecting big in field 2 asks for more than a correct decoding: the original
                // must come back whole, and since field 0 still holds it, the verdict due is a
                // match.
                if (!CheckAfter(before, shownBefore, 2, &big, false, true)) return false;
            }
        }
        // Field 0 comes first: its change must turn the check neutral, and replacing the other two
        // must then leave it neutral.
        for (int target : {0, 1, 2}) {
            const std::string before[3] = {Field(0)->Text(), Field(1)->Text(), Field(2)->Text()};
            const Check shownBefore = Shown();
            action_ = "paste a short text over a big field";
            const QString shortText = ShortText(10);
            const std::string expected = qzt38::vcl::qt::FromQString(qzt38::vcl::qt::FirstLineOf(shortText));
            Paste(Field(target), shortText, true);
            if (!CheckAfter(before, shownBefore, target, &expected, false, false)) return false;
        }
        return true;
    }

    std::mt19937 random_;
    unsigned seed_ = 0;
    int step_ = 0;
    // What the current step does, in words, for Fail's message.
    std::string action_;
};

int EnvironmentNumber(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    // An unset variable gives the default. atoi gives 0 for text that does not start with a
    // number, which for the seed means a replay of seed 0.
    return value != nullptr ? std::atoi(value) : otherwise;
}

TEST_F(MonkeyTest, ThousandsOfRandomActionsKeepTheInvariants) {
    // With the default of 3000 the big pastes fall on steps 750 and 1500.
    const int steps = EnvironmentNumber("QZT38_MONKEY_STEPS", 3000);
    // Any negative number means no replay, and the three fixed seeds run in turn.
    const int replay = EnvironmentNumber("QZT38_MONKEY_SEED", -1);
    const std::vector<unsigned> seeds = replay >= 0 ? std::vector<unsigned>{static_cast<unsigned>(replay)}
                                                    : std::vector<unsigned>{38, 1438, 2024};
    // The first session also pastes big texts, the largest 8 MiB.
    const std::vector<BigPaste> bigPastes = {{steps / 4, 1 << 20}, {steps / 2, 8 << 20}};
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const bool passed = RunSession(seeds[i], steps, i == 0 ? bigPastes : std::vector<BigPaste>{});
        std::printf("monkey seed %u: %s after %d steps\n", seeds[i], passed ? "passed" : "failed", steps);
        if (!passed) return;
        // Each session starts on a new form. The pointer in form belongs to the destroyed one, so
        // it must be read again after CreateForm.
        qzt38::vcl::Application->DestroyForms();
        qzt38::vcl::Application->CreateForm(qzt38::ui::QZT38f1);
        form = qzt38::ui::QZT38f1;
    }
}

}  // namespace
