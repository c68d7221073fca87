// What a screen reader gets from the window: names and relations, the text
// of every field by every unit without a hang, and the check's verdict spoken
// through the pressed button.
#include <QAccessible>
#include <QPlainTextEdit>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "accessibility/announcer.h"
#include "accessibility/press_outcome.h"
#include "main_form_test.h"
#include "qt_bridge.h"
#include "qzt38/less_ambig.h"
#include "text/text_units.h"

using qzt38::vcl::text::FindUnit;
using qzt38::vcl::text::Neighbour;
using qzt38::vcl::text::TextRange;
using qzt38::vcl::text::TextUnit;
using qzt38::vcl::text::UnitContaining;

namespace {

// Ends the whole run with a message when a call does not return in time: a
// query that spins must fail the suite within seconds, not hang it.
class CallDeadline {
  public:
    // The watcher thread runs for the object's whole life and serves many calls one after another,
    // each bracketed by Arm and Disarm. The limit applies to each armed call, not to the sum of
    // them.
    explicit CallDeadline(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
    // The flag is set under the mutex so that the watcher can't miss it between testing its
    // condition and going to sleep. The lock is released before join, since Watch needs the mutex
    // to wake up and leave its loop. This also covers a test that returns early from a failed
    // assertion.
    ~CallDeadline() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Arm(std::string what) {
        {
            const std::lock_guard lock(mutex_);
            what_ = std::move(what);
            armed_ = true;
            // A new number tells the watcher that this is another call, even if it slept through
            // the Disarm in between, so the time limit starts afresh.
            ++generation_;
        }
        wake_.notify_all();
    }
    // No wake-up is sent. A watcher still in its timed wait finds armed_ false when it next looks,
    // at the latest when the limit runs out, and goes back to waiting without a report.
    void Disarm() {
        const std::lock_guard lock(mutex_);
        armed_ = false;
    }

  private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // An idle watcher sleeps without a limit. After any wake-up, a spurious one included,
            // the loop tests stop_ and armed_ again before it does anything.
            if (!armed_) {
                wake_.wait(lock);
                continue;
            }
            const auto generation = generation_;
            // The wait gives false just when the limit passes with the same call still armed. If
            // call 7 ends and call 8 is armed before the watcher gets to run, armed_ is true
            // again, but 8 differs from 7, so the loop starts a full new limit instead of blaming
            // call 8 for the time of call 7.
            if (!wake_.wait_for(lock, limit_,
                                [&] { return stop_ || !armed_ || generation_ != generation; })) {
                std::fprintf(stderr, "HUNG for %lld s: %s\n", static_cast<long long>(limit_.count()),
                             what_.c_str());
                std::fflush(stderr);
                // The thread that made the call is stuck, so neither an exception nor a normal
                // exit could unwind it. _Exit ends the process at once without destructors or exit
                // handlers, which is why stderr is flushed by hand first.
                std::_Exit(3);
            }
        }
    }

    std::chrono::seconds limit_;
    // Guards what_, armed_, stop_ and generation_, which both threads use. limit_ needs no guard,
    // as it doesn't change after construction.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string what_;
    bool armed_ = false;
    bool stop_ = false;
    unsigned long generation_ = 0;
    // Must stay the last member: members are initialised in the order of declaration, and Watch
    // starts using the mutex, the condition variable and the flags as soon as the thread exists.
    std::thread thread_;
};

// Qt keeps one interface per widget in its own cache and owns it, so callers don't delete the
// result, and tests may compare two results as pointers to ask whether they mean the same control.
QAccessibleInterface* Accessible(qzt38::vcl::TControl* control) {
    return QAccessible::queryAccessibleInterface(WidgetOf(*control));
}

// With Label this gives the interfaces that label iface, with Labelled those that iface labels. A
// pair counts when its kind equals the relation asked for exactly, not when it merely shares a
// flag with it.
std::vector<QAccessibleInterface*> Related(QAccessibleInterface* iface, QAccessible::Relation relation) {
    std::vector<QAccessibleInterface*> related;
    for (const auto& [other, kind] : iface->relations(relation)) {
        if (kind == relation) related.push_back(other);
    }
    return related;
}

// ---- units of a text, on their own

struct UnitCase {
    const char* text;
    TextUnit unit;
    std::vector<TextRange> units;  // the units that cover the text, in order
};

TEST(TextUnits, CoverTheTextAndEndWhereReadersExpect) {
    // The ranges are half open, and blanks belong to the word before them: "  two words  " gives
    // the leading blanks alone, then "two " and "words  " with what trails them. A hyphen closes a
    // word as well, so "a-b c" starts with "a-". A sentence takes in the closing quote, blank or
    // line break after its full stop, while the dot in "v1.2" ends nothing. An empty paragraph
    // consists of its line break.
    const std::vector<UnitCase> cases = {
        {"Hello", TextUnit::kWord, {{0, 5}}},
        {"Hello", TextUnit::kCharacter, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"  two words  ", TextUnit::kWord, {{0, 2}, {2, 6}, {6, 13}}},
        {"a-b c", TextUnit::kWord, {{0, 2}, {2, 4}, {4, 5}}},
        {"One two. Three!\nFour", TextUnit::kSentence, {{0, 9}, {9, 16}, {16, 20}}},
        {"Say \"Hi.\" Then go", TextUnit::kSentence, {{0, 10}, {10, 17}}},
        {"v1.2 is out", TextUnit::kSentence, {{0, 11}}},
        {"One two. Three!\nFour", TextUnit::kParagraph, {{0, 16}, {16, 20}}},
        {"a\n\nb\n", TextUnit::kParagraph, {{0, 2}, {2, 3}, {3, 5}}},
        {"a\n\nb\n", TextUnit::kWhole, {{0, 5}}},
    };
    for (const UnitCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        std::vector<TextRange> found;
        for (int offset = 0; offset < text.size(); ++offset) {
            const TextRange unit = UnitContaining(text, offset, c.unit);
            ASSERT_LE(unit.start, offset) << c.text;
            ASSERT_GT(unit.end, offset) << c.text;
            // Every offset is asked, and neighbours in the same unit collapse into one entry.
            // Comparing with the last entry is enough: if a unit came back after another one, it
            // would be added again and the count below would not match.
            if (found.empty() || !(found.back() == unit)) found.push_back(unit);
        }
        ASSERT_EQ(found.size(), c.units.size()) << c.text << " unit " << static_cast<int>(c.unit);
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].start, c.units[i].start) << c.text << " #" << i;
            EXPECT_EQ(found[i].end, c.units[i].end) << c.text << " #" << i;
        }
    }
}

TEST(TextUnits, KeepSurrogatePairsWhole) {
    const QString text = QString::fromUtf8(
        "a\xF0\x9F\x98\x80"
        "b");  // a, one emoji (two code units), b
    // The emoji takes offsets 1 and 2. Asking at either half must give the whole pair, or a reader
    // would be handed a lone surrogate.
    EXPECT_EQ(UnitContaining(text, 1, TextUnit::kCharacter), (TextRange{1, 3}));
    EXPECT_EQ(UnitContaining(text, 2, TextUnit::kCharacter), (TextRange{1, 3}));
    const QString word = QString::fromUtf8("x\xF0\x90\x90\x80y z");  // a letter beyond the BMP inside a word
    // Offset 2 is the second half of the pair that spells the letter. The word is x, the pair, y
    // and the trailing blank: 1 + 2 + 1 + 1 = 5 code units.
    EXPECT_EQ(UnitContaining(word, 2, TextUnit::kWord), (TextRange{0, 5}));
}

TEST(TextUnits, FindUnitAtTheEndsAndOutside) {
    const QString text = QStringLiteral("ab cd");
    const auto words = [&](int at) { return UnitContaining(text, at, TextUnit::kWord); };
    struct Case {
        int offset;
        Neighbour which;
        bool emptyAtEnd;
        TextRange expected;
    };
    // The words of "ab cd" are {0, 3} and {3, 5}. At offset 5, the end of the text, emptyAtEnd
    // decides what is current: when false the last word, so the one before is {0, 3}; when true an
    // empty unit {5, 5}, so the one before is {3, 5}. Running off either end gives an empty range
    // there, {0, 0} or {5, 5}, while offsets outside 0 to 5 give {-1, -1}.
    const std::vector<Case> cases = {
        {5, Neighbour::kAt, false, {3, 5}},      {5, Neighbour::kAt, true, {5, 5}},
        {5, Neighbour::kBefore, false, {0, 3}},  {5, Neighbour::kBefore, true, {3, 5}},
        {5, Neighbour::kAfter, false, {5, 5}},   {0, Neighbour::kBefore, false, {0, 0}},
        {0, Neighbour::kAfter, false, {3, 5}},   {-1, Neighbour::kAt, false, {-1, -1}},
        {6, Neighbour::kAfter, false, {-1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindUnit(5, c.offset, c.which, c.emptyAtEnd, words), c.expected)
            << "offset " << c.offset << " which " << static_cast<int>(c.which) << " emptyAtEnd "
            << c.emptyAtEnd;
    }
}

// ---- the main window as a screen reader sees it

const QString kVersionCaption =
    QStringLiteral("QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b");
const QString kMatch = QString::fromStdString(check_label_texts::kMatch);
const QString kMismatch = QString::fromStdString(check_label_texts::kMismatch);

class AccessibilityTest : public MainFormTest {
  protected:
    static QString Description(qzt38::vcl::TButton* button) {
        return Accessible(button)->text(QAccessible::Description);
    }
    // The notifications under the window, found as a screen reader finds them.
    std::vector<QAccessibleInterface*> Notifications() const {
        std::vector<QAccessibleInterface*> found;
        std::vector<QAccessibleInterface*> pending = {QAccessible::queryAccessibleInterface(WindowOf(*form))};
        // A walk of the whole tree with its own stack. Siblings come out last child first, so the
        // order of the result isn't that of the screen.
        while (!pending.empty()) {
            QAccessibleInterface* node = pending.back();
            pending.pop_back();
            // The state is left out of the test on purpose of the search: the window's
            // notification reports itself invisible, and a filter on visible nodes would lose it.
            if (node->role() == QAccessible::Notification) found.push_back(node);
            for (int i = 0; i < node->childCount(); ++i) pending.push_back(node->child(i));
        }
        return found;
    }
};

TEST_F(AccessibilityTest, TheWindowIsAFrameNamedByItsCaption) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(WindowOf(*form));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), kVersionCaption);
}

TEST_F(AccessibilityTest, EveryControlHasANameAndEachFieldItsLabel) {
    struct Case {
        qzt38::vcl::TControl* control;
        QAccessible::Role role;
        QString name;
        // Null for a control that no label names; its name then has to come from elsewhere, and
        // the test requires that it reports no Label relation at all.
        qzt38::vcl::TLabel* labelledBy;
    };
    const std::vector<Case> cases = {
        {form->Memo1, QAccessible::EditableText, "About this program", nullptr},
        {form->eAmbigOrig, QAccessible::EditableText,
         "1) Enter an Ambiguous Original. Then click \"Convert Original...\" button, or press the \"enter\" "
         "key.",
         form->laAmbidOrig},
        {form->eLessAmbig, QAccessible::EditableText, "Less ambiguous alternative", form->laLessAmib},
        {form->eOrigFrmLessAmbig, QAccessible::EditableText, "Ambiguous regenerated from less ambiguous",
         form->laAmbigFrmLessAmbig},
        {form->buToLessAmbig, QAccessible::Button, "2) Convert Original to Less Ambiguous", nullptr},
        {form->buToOriginal, QAccessible::Button,
         "3) Convert from Less Ambiguous back to Ambiguous version. Check will be made for match with "
         "original.",
         nullptr},
        {form->buQuit, QAccessible::Button, "Quit", nullptr},
        {form->laCheckMatch, QAccessible::StaticText, "- - -", nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = c.control->Name();
        QAccessibleInterface* iface = Accessible(c.control);
        ASSERT_NE(iface, nullptr) << what;
        EXPECT_EQ(iface->role(), c.role) << what;
        EXPECT_EQ(iface->text(QAccessible::Name), c.name) << what;
        const auto labels = Related(iface, QAccessible::Label);
        if (c.labelledBy == nullptr) {
            EXPECT_TRUE(labels.empty()) << what;
            continue;
        }
        ASSERT_EQ(labels.size(), 1u) << what;
        EXPECT_EQ(labels.front(), Accessible(c.labelledBy)) << what;
        // The relation has to hold from both ends: the field names its label, and that label names
        // this field and no other.
        const auto named = Related(Accessible(c.labelledBy), QAccessible::Labelled);
        ASSERT_EQ(named.size(), 1u) << what;
        EXPECT_EQ(named.front(), iface) << what;
    }
    // The verdict is shown by a label too, but it must not be taken for the name of some field.
    EXPECT_TRUE(Related(Accessible(form->laCheckMatch), QAccessible::Labelled).empty());
}

TEST_F(AccessibilityTest, FieldsAreEditableAndTheMemoIsReadOnlyText) {
    for (qzt38::vcl::TEdit* edit : {form->eAmbigOrig, form->eLessAmbig, form->eOrigFrmLessAmbig}) {
        const QAccessible::State state = Accessible(edit)->state();
        EXPECT_TRUE(state.editable && !state.readOnly && !state.multiLine) << edit->Name();
        EXPECT_NE(Accessible(edit)->editableTextInterface(), nullptr) << edit->Name();
    }
    // A reader learns that the memo can't be changed in two ways, from its state flags and from
    // the lack of an editable text interface, and both have to agree.
    const QAccessible::State memo = Accessible(form->Memo1)->state();
    EXPECT_TRUE(memo.readOnly && memo.multiLine && !memo.editable);
    EXPECT_EQ(Accessible(form->Memo1)->editableTextInterface(), nullptr);
}

// The unit expected in a text of identical words `period` characters long
// (one word when the period is the whole length) with no sentence end and no
// line break: whole-text units except for characters and words.
TextRange Expected(int length, int period, int offset, QAccessible::TextBoundaryType type, Neighbour which) {
    // The length itself is a valid offset, the caret's place after the last character; beyond it,
    // or below 0, there is no unit. This comes before the test for an empty text, so offset -1 of
    // an empty text gives {-1, -1} and not {0, 0}.
    if (offset < 0 || offset > length) return {-1, -1};
    const auto unitOf = [&](int index, int size) {
        return TextRange{index * size, std::min(length, (index + 1) * size)};
    };
    // Sentence, line, paragraph and no boundary keep this size: the texts hold no sentence end and
    // no line break, so one unit spans everything.
    int size = length;
    if (type == QAccessible::CharBoundary) {
        size = 1;
    } else if (type == QAccessible::WordBoundary) {
        size = period;
    }
    // Has to come before the divisions below, because size is 0 here for the units that span the
    // whole text.
    if (length == 0) return {0, 0};
    // Rounds up, so that a last word cut short counts as a unit. For 1048576 characters in words
    // of 11, (1048576 + 10) / 11 gives 95326 words, the last of which unitOf clips to {1048575,
    // 1048576}.
    const int count = (length + size - 1) / size;
    // The end offset counts as part of the last unit, except for characters. In "Hello" at offset
    // 5 the current word is {0, 5} and the one before it {0, 0}, but the current character is the
    // empty {5, 5} and the one before it {4, 5}.
    int index = (offset < length ? offset : length - 1) / size;
    if (type == QAccessible::CharBoundary && offset == length) index = count;  // the empty unit at the end
    switch (which) {
        case Neighbour::kAt:
            return index < count ? unitOf(index, size) : TextRange{length, length};
        case Neighbour::kBefore:
            return index > 0 ? unitOf(index - 1, size) : TextRange{0, 0};
        case Neighbour::kAfter:
            break;
    }
    return index + 1 < count ? unitOf(index + 1, size) : TextRange{length, length};
}

TEST_F(AccessibilityTest, TextUnitsAreExactAtEveryEdgeAndNeverHang) {
    CallDeadline deadline(std::chrono::seconds(10));
    const QString word = QStringLiteral("pHex9x9x6p ");
    QString big;
    while (big.size() < (1 << 20)) big += word;
    // The cut falls inside a repetition of the 11-character word and leaves its first letter as a
    // word of one character at the very end. The size makes any query that rescans the text at
    // each step slow enough to meet the deadline.
    big.truncate(1 << 20);

    struct Text {
        QString text;
        int period;
    };
    const std::vector<Text> texts = {
        {"", 1}, {"Hello", 5}, {"pHex9x9x6p", 10}, {big, static_cast<int>(word.size())}};
    struct Field {
        qzt38::vcl::TControl* control;
        std::function<void(const QString&)> set;
    };
    const std::vector<Field> fields = {
        {form->eLessAmbig,
         [&](const QString& t) { form->eLessAmbig->SetText(qzt38::vcl::qt::FromQString(t)); }},
        {form->Memo1, [&](const QString& t) { form->Memo1->SetLines({qzt38::vcl::qt::FromQString(t)}); }},
    };
    const std::vector<std::pair<QAccessible::TextBoundaryType, const char*>> boundaries = {
        {QAccessible::CharBoundary, "char"},           {QAccessible::WordBoundary, "word"},
        {QAccessible::SentenceBoundary, "sentence"},   {QAccessible::LineBoundary, "line"},
        {QAccessible::ParagraphBoundary, "paragraph"}, {QAccessible::NoBoundary, "none"},
    };
    const std::vector<std::pair<Neighbour, const char*>> neighbours = {
        {Neighbour::kBefore, "before"}, {Neighbour::kAt, "at"}, {Neighbour::kAfter, "after"}};

    WindowOf(*form)->show();
    for (const Field& field : fields) {
        for (const Text& t : texts) {
            field.set(t.text);
            QApplication::processEvents();
            QAccessibleTextInterface* text = Accessible(field.control)->textInterface();
            ASSERT_NE(text, nullptr);
            const int n = static_cast<int>(t.text.size());
            ASSERT_EQ(text->characterCount(), n);
            // For the empty text n - 1 is -1, which makes this the case of an offset outside the
            // text.
            for (const int offset : {0, n - 1, n}) {
                for (const auto& [boundary, boundaryName] : boundaries) {
                    for (const auto& [which, whichName] : neighbours) {
                        const std::string what = field.control->Name() + " length " + std::to_string(n) +
                                                 " offset " + std::to_string(offset) + " " + boundaryName +
                                                 " " + whichName;
                        // -2 is neither an offset nor the -1 that stands for no unit, so a query
                        // that leaves its outputs untouched fails the comparison.
                        int start = -2, end = -2;
                        deadline.Arm(what);
                        const QString found = which == Neighbour::kBefore
                                                  ? text->textBeforeOffset(offset, boundary, &start, &end)
                                              : which == Neighbour::kAt
                                                  ? text->textAtOffset(offset, boundary, &start, &end)
                                                  : text->textAfterOffset(offset, boundary, &start, &end);
                        deadline.Disarm();
                        // A memo of 1 MiB wraps onto screen lines of its own width.
                        const bool wrapped =
                            field.control == form->Memo1 && boundary == QAccessible::LineBoundary && n > 100;
                        if (!wrapped) {
                            const TextRange expected = Expected(n, t.period, offset, boundary, which);
                            ASSERT_EQ(start, expected.start) << what;
                            ASSERT_EQ(end, expected.end) << what;
                        } else if (offset >= 0) {
                            // Where the memo wraps depends on fonts and width, so no exact range
                            // can be written down. What must hold at any width is that the range
                            // is ordered, lies in the text and, for the current line, contains the
                            // offset, or ends the text when the offset is at or near its end.
                            ASSERT_TRUE(0 <= start && start <= end && end <= n) << what;
                            if (which == Neighbour::kAt) {
                                ASSERT_TRUE(start <= offset && (offset < end || end == n)) << what;
                            }
                        }
                        if (start >= 0) {
                            ASSERT_EQ(found, t.text.mid(start, end - start)) << what;
                        }
                    }
                }
                if (offset < 0) continue;
                int start = -2, end = -2;
                deadline.Arm("attributes");
                // The fields hold plain text with one format, so the run of equal attributes
                // around any valid offset has to be the whole text, and {0, 0} for an empty one.
                text->attributes(offset, &start, &end);
                deadline.Disarm();
                EXPECT_EQ(start, 0) << "attribute run at " << offset << " of " << n;
                EXPECT_EQ(end, n) << "attribute run at " << offset << " of " << n;
            }
            // An end of -1 asks for everything up to the end of the text.
            EXPECT_EQ(text->text(0, -1), t.text);
            EXPECT_EQ(text->text(0, n), t.text);
        }
    }
}

TEST_F(AccessibilityTest, TheMemoIsReadByScreenLinesAndParagraphs) {
    QString paragraph;
    while (paragraph.size() < 400) paragraph += QStringLiteral("wrapping words ");
    form->Memo1->SetLines({qzt38::vcl::qt::FromQString(paragraph), "second"});
    WindowOf(*form)->show();
    QApplication::processEvents();
    QAccessibleTextInterface* text = Accessible(form->Memo1)->textInterface();
    // The 15-character phrase repeated past 400 gives 405 characters, so with the line break the
    // paragraph ends at 406, which is also where "second" starts.
    const int paragraphEnd = static_cast<int>(paragraph.size()) + 1;  // with its line break
    // Screen lines follow one another to the end of the paragraph; the last
    // carries the line break.
    int lines = 0;
    int start = -1, end = 0;
    while (end < paragraphEnd) {
        const int expectedStart = end;
        const QString line = text->textAtOffset(expectedStart, QAccessible::LineBoundary, &start, &end);
        ASSERT_EQ(start, expectedStart);
        // An empty line would leave end where it was and keep this loop going for ever, so it has
        // to stop the test, not just be recorded as a failure.
        ASSERT_GT(end, start);
        ASSERT_EQ(line, (paragraph + QLatin1Char('\n')).mid(start, end - start));
        ++lines;
    }
    EXPECT_EQ(end, paragraphEnd);
    // With a single line the text would not have wrapped, and the loop above would have shown
    // nothing about screen lines.
    EXPECT_GE(lines, 2);
    EXPECT_EQ(text->textAtOffset(3, QAccessible::ParagraphBoundary, &start, &end),
              paragraph + QLatin1Char('\n'));
    EXPECT_EQ(text->textAfterOffset(3, QAccessible::ParagraphBoundary, &start, &end),
              QStringLiteral("second"));
    // 406 + 6 is the length of the whole text. The offset after the last character still belongs
    // to the last line.
    EXPECT_EQ(text->textAtOffset(paragraphEnd + 6, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("second"));
}

TEST_F(AccessibilityTest, SelectionCaretAndEditingGoThroughTheField) {
    QLineEdit* edit = EditOf(form->eAmbigOrig);
    QAccessibleInterface* iface = Accessible(form->eAmbigOrig);
    QAccessibleTextInterface* text = iface->textInterface();
    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    ASSERT_NE(editable, nullptr);

    // The caption starts out as "- - -", so without another value here the reset expected below
    // would pass even if no change event ran.
    form->laCheckMatch->SetCaption("x");
    editable->insertText(0, QStringLiteral("Hello"));
    EXPECT_EQ(form->eAmbigOrig->Text(), "Hello");
    EXPECT_EQ(form->laCheckMatch->Caption(), "- - -");  // the field's change event ran
    // The end offset is exclusive: characters 1 to 3 of "Hello" are replaced and the final o
    // stays.
    editable->replaceText(1, 4, QStringLiteral("ELL"));
    EXPECT_EQ(form->eAmbigOrig->Text(), "HELLo");
    editable->deleteText(0, 1);
    EXPECT_EQ(form->eAmbigOrig->Text(), "ELLo");
    iface->setText(QAccessible::Value, QStringLiteral("World"));
    EXPECT_EQ(form->eAmbigOrig->Text(), "World");

    text->setSelection(0, 1, 3);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("or"));
    int start = -1, end = -1;
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    // A position past the end is brought back to the end of "World", 5, in the interface and in
    // the widget alike.
    text->setCursorPosition(99);
    EXPECT_EQ(text->cursorPosition(), 5);
    EXPECT_EQ(edit->cursorPosition(), 5);
}

TEST_F(AccessibilityTest, CharacterPlacesAndPointsAgree) {
    WindowOf(*form)->show();
    form->eLessAmbig->SetText("pHex9x9x6p");
    QApplication::processEvents();
    QAccessibleTextInterface* text = Accessible(form->eLessAmbig)->textInterface();
    int previousLeft = -1;
    for (int offset = 0; offset < 10; ++offset) {
        const QRect r = text->characterRect(offset);
        ASSERT_TRUE(r.isValid()) << offset;
        EXPECT_GT(r.left(), previousLeft) << offset;
        previousLeft = r.left();
        // The point lies a quarter of the width left of the centre, still on the character but
        // clear of its middle, where a search for the nearest gap between characters could round
        // to the next offset.
        EXPECT_EQ(text->offsetAtPoint(r.center() - QPoint(r.width() / 4, 0)), offset) << offset;
    }
    // Offset 10 is the end of the text: a place for the caret, but no character that could have a
    // rectangle.
    EXPECT_FALSE(text->characterRect(10).isValid());
    EXPECT_EQ(text->offsetAtPoint(QPoint(-1000, -1000)), -1);
    QAccessibleTextInterface* memo = Accessible(form->Memo1)->textInterface();
    const QRect first = memo->characterRect(0);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(memo->offsetAtPoint(first.center()), 0);
}

TEST_F(AccessibilityTest, TheVerdictIsAnnouncedAndDescribesThePressedButton) {
    struct Step {
        const char* what;
        std::function<void()> act;
        QString description;  // of buToOriginal afterwards
        QString announced;    // by the window's notification
    };
    const auto typeInOriginal = [&](const QString& s) { TypeText(EditOf(form->eAmbigOrig), s); };
    const auto press = [&](qzt38::vcl::TButton* b) { QTest::mouseClick(ButtonOf(b), Qt::LeftButton); };
    // The steps build on one another and must keep this order. After "x" is typed the original is
    // "Hellox" while the less ambiguous field still holds the form of "Hello", hence the mismatch.
    // Enter then converts without a new check, so the button keeps its verdict while the
    // announcement moves on to the new result. Any edit of the original clears both.
    const std::vector<Step> steps = {
        {"at start", [] {}, "", ""},
        {"type", [&] { typeInOriginal("Hello"); }, "", ""},
        {"convert", [&] { press(form->buToLessAmbig); }, "", "pHex9x9x6p"},
        {"check: match", [&] { press(form->buToOriginal); }, kMatch, kMatch},
        {"check again", [&] { press(form->buToOriginal); }, kMatch, kMatch},
        {"type one more", [&] { typeInOriginal("x"); }, "", ""},  // the neutral state is no news
        {"check: mismatch", [&] { press(form->buToOriginal); }, kMismatch, kMismatch},
        {"Enter converts", [&] { QTest::keyClick(EditOf(form->eAmbigOrig), Qt::Key_Return); }, kMismatch,
         QString::fromStdString(qzt38::EncodeToLessAmbig("Hellox"))},
        {"delete", [&] { QTest::keyClick(EditOf(form->eAmbigOrig), Qt::Key_Backspace); }, "", ""},
    };
    WindowOf(*form)->show();
    const auto notifications = Notifications();
    // One notification serves the whole window. The loop keeps using this same interface, so each
    // announcement has to replace the one before it instead of adding a node.
    ASSERT_EQ(notifications.size(), 1u);
    QAccessibleInterface* announcer = notifications.front();
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Description(form->buToOriginal), step.description) << step.what;
        // The verdict belongs to the button whose press produced it, so the other two stay without
        // a description throughout.
        EXPECT_EQ(Description(form->buToLessAmbig), "") << step.what;
        EXPECT_EQ(Description(form->buQuit), "") << step.what;
        EXPECT_EQ(announcer->text(QAccessible::Name), step.announced) << step.what;
        EXPECT_TRUE(announcer->state().invisible) << step.what;  // never on the screen
    }
    // Nothing the user sees is touched: the label shows what the handlers set.
    EXPECT_EQ(form->laCheckMatch->Caption(), "- - -");
}

TEST_F(AccessibilityTest, AConversionTheUserStartsAnnouncesItsResultCutWhenLong) {
    WindowOf(*form)->show();
    QLineEdit* original = EditOf(form->eAmbigOrig);
    // Each 0 becomes an escape pair and each a stays itself, so the result has 1 + 240 + 180 + 1 =
    // 422 characters. The first 200 are the opening p, 99 pairs and the first half of another: the
    // cut counts characters and pays no heed to pairs.
    const QString longOriginal = QString(120, QLatin1Char('0')) + QString(180, QLatin1Char('a'));
    const std::string longResult = qzt38::EncodeToLessAmbig(qzt38::vcl::qt::FromQString(longOriginal));
    ASSERT_GT(longResult.size(), 200u);
    const QString cut = QString::fromStdString(longResult.substr(0, 200)) +
                        QStringLiteral("\u2026 (cut short: %1 characters in all)").arg(longResult.size());
    // The blank isn't in the scheme, so the conversion gives its invalid-input text. That text is
    // announced like any other result, which tells the user why nothing useful came out.
    const QString refused = QString::fromStdString(qzt38::EncodeToLessAmbig("a b"));
    struct Step {
        const char* what;
        QString original;
        std::function<void()> convert;
        QString announced;
    };
    const auto enter = [&] { QTest::keyClick(original, Qt::Key_Return); };
    const auto button = [&] { QTest::mouseClick(ButtonOf(form->buToLessAmbig), Qt::LeftButton); };
    const std::vector<Step> steps = {
        {"button 2", "Hello", button, "pHex9x9x6p"},
        {"Enter", "Hello", enter, "pHex9x9x6p"},
        {"a refused key", "a b", enter, refused},
        {"a long result", longOriginal, enter, cut},
        {"typing alone", "Hello", [] {}, ""},
        {"set by the program, outside a user's action", "Hello", [&] { form->eLessAmbig->SetText("set"); },
         ""},
    };
    QAccessibleInterface* announcer = Notifications().front();
    for (const Step& step : steps) {
        form->eAmbigOrig->SetText(qzt38::vcl::qt::FromQString(step.original));
        // Clears what the previous step left behind. The last two steps expect silence, and they
        // could not tell it from an old announcement otherwise.
        qzt38::vcl::accessibility::Withdraw(WindowOf(*form));
        step.convert();
        EXPECT_EQ(announcer->text(QAccessible::Name), step.announced) << step.what;
        EXPECT_EQ(Description(form->buToLessAmbig), "") << step.what;
    }
    // Exactly 200 characters is the longest text that is announced unchanged.
    EXPECT_EQ(qzt38::vcl::accessibility::AnnouncedText(QString(200, QLatin1Char('a'))),
              QString(200, QLatin1Char('a')));
}

TEST_F(AccessibilityTest, AButtonCarriesEveryCaptionItsPressSetUntilAnotherTakesOne) {
    form->buToLessAmbig->OnClick = [&](qzt38::vcl::TObject*) {
        form->laAmbidOrig->SetCaption("first set");
        form->laCheckMatch->SetCaption("second set");
        form->laAmbidOrig->SetCaption("first set");  // a label set twice is told once
    };
    // Replaces the form's own handler, so pressing this button sets a caption here instead of
    // running what the form does on Quit.
    form->buQuit->OnClick = [&](qzt38::vcl::TObject*) { form->laCheckMatch->SetCaption("second again"); };
    struct Step {
        const char* what;
        qzt38::vcl::TButton* pressed;
        QString both;       // buToLessAmbig's description afterwards
        QString second;     // buQuit's
        QString announced;  // by the window's notification
    };
    // A caption describes the button whose press set it last. Pressing buQuit takes the verdict
    // label away from buToLessAmbig, which keeps just "first set"; the third press takes it back
    // and leaves buQuit with nothing. The announcement holds what the latest press set, joined by
    // line breaks in the order of setting.
    const std::vector<Step> steps = {
        {"both", form->buToLessAmbig, "first set\nsecond set", "", "first set\nsecond set"},
        {"another takes the second", form->buQuit, "first set", "second again", "second again"},
        {"both again", form->buToLessAmbig, "first set\nsecond set", "", "first set\nsecond set"},
    };
    WindowOf(*form)->show();
    QAccessibleInterface* announcer = Notifications().front();
    for (const Step& step : steps) {
        QTest::mouseClick(ButtonOf(step.pressed), Qt::LeftButton);
        EXPECT_EQ(Description(form->buToLessAmbig), step.both) << step.what;
        EXPECT_EQ(Description(form->buQuit), step.second) << step.what;
        EXPECT_EQ(announcer->text(QAccessible::Name), step.announced) << step.what;
    }
}

TEST_F(AccessibilityTest, RenamingALabelRenamesItsField) {
    // The form is already built here, so the field's name must follow the label's present caption
    // and not a copy taken at the start.
    form->laLessAmib->SetCaption("Renamed");
    EXPECT_EQ(Accessible(form->eLessAmbig)->text(QAccessible::Name), "Renamed");
}

// ---- any form: each field is named by the nearest label before it

class TPairingForm : public qzt38::vcl::TForm {
  public:
    explicit TPairingForm(qzt38::vcl::TApplication* Owner) : TForm(Owner) {}
    static const qzt38::vcl::TFormDesign<TPairingForm>& Design();

    // These stay null until the form's controls exist; the Field entries in Design tie each
    // control to its member.
    qzt38::vcl::TLabel* laFirst = nullptr;
    qzt38::vcl::TLabel* laSecond = nullptr;
    qzt38::vcl::TEdit* eNamed = nullptr;
    qzt38::vcl::TLabel* laAcross = nullptr;
    qzt38::vcl::TButton* buBetween = nullptr;
    qzt38::vcl::TEdit* eAcross = nullptr;
    qzt38::vcl::TEdit* eBare = nullptr;
    qzt38::vcl::TMemo* meNotes = nullptr;
    qzt38::vcl::TLabel* laAlone = nullptr;
    qzt38::vcl::TLabel* laBeforeMemo = nullptr;
    qzt38::vcl::TMemo* meLabelled = nullptr;
};

const qzt38::vcl::TFormDesign<TPairingForm>& TPairingForm::Design() {
    using F = TPairingForm;
    using Label = qzt38::vcl::TLabelDesign<F>;
    using Edit = qzt38::vcl::TEditDesign<F>;
    using Button = qzt38::vcl::TButtonDesign<F>;
    using Memo = qzt38::vcl::TMemoDesign<F>;
    // The order of the controls is what the test is about, and their Top values rise in the same
    // order. Two labels precede eNamed, a button stands between laAcross and eAcross, eBare
    // follows a field that has already used the label before it, and meNotes brings an
    // AccessibleName of its own. Moving or inserting an entry can change which label names which
    // field.
    static const qzt38::vcl::TFormDesign<F> design{
        .Caption = "pairing",
        .Left = 0,
        .Top = 0,
        .Width = 300,
        .Height = 400,
        .Font =
            qzt38::vcl::TFontDesign{
                .Name = "MS Sans Serif", .Height = -11, .Color = qzt38::vcl::clWindowText},
        .Controls =
            {
                Label{.Field = &F::laFirst, .Name = "laFirst", .Left = 8, .Top = 0, .Caption = "first"},
                Label{.Field = &F::laSecond, .Name = "laSecond", .Left = 8, .Top = 16, .Caption = "second"},
                Edit{
                    .Field = &F::eNamed, .Name = "eNamed", .Left = 8, .Top = 32, .Width = 200, .TabOrder = 0},
                Label{.Field = &F::laAcross, .Name = "laAcross", .Left = 8, .Top = 64, .Caption = "across"},
                Button{.Field = &F::buBetween,
                       .Name = "buBetween",
                       .Left = 8,
                       .Top = 80,
                       .Width = 80,
                       .Height = 25,
                       .Caption = "between",
                       .TabOrder = 1},
                Edit{.Field = &F::eAcross,
                     .Name = "eAcross",
                     .Left = 8,
                     .Top = 112,
                     .Width = 200,
                     .TabOrder = 2},
                Edit{.Field = &F::eBare, .Name = "eBare", .Left = 8, .Top = 144, .Width = 200, .TabOrder = 3},
                Memo{.Field = &F::meNotes,
                     .Name = "meNotes",
                     .Left = 8,
                     .Top = 176,
                     .Width = 200,
                     .Height = 40,
                     .Lines = {"notes"},
                     .TabOrder = 4,
                     .AccessibleName = "Notes"},
                Label{.Field = &F::laAlone, .Name = "laAlone", .Left = 8, .Top = 224, .Caption = "alone"},
                Label{.Field = &F::laBeforeMemo,
                      .Name = "laBeforeMemo",
                      .Left = 8,
                      .Top = 240,
                      .Caption = "memo label"},
                Memo{.Field = &F::meLabelled,
                     .Name = "meLabelled",
                     .Left = 8,
                     .Top = 256,
                     .Width = 200,
                     .Height = 40,
                     .Lines = {"text"},
                     .TabOrder = 5},
            },
    };
    return design;
}

using PairingTest = FormTest<TPairingForm>;

TEST_F(PairingTest, EachFieldIsNamedByTheNearestLabelBeforeIt) {
    struct Case {
        qzt38::vcl::TControl* field;
        QString name;
        qzt38::vcl::TLabel* label;
    };
    // eBare gets no name because a label serves one field: laAcross was used up by eAcross. The
    // button between those two does not break their pairing.
    const std::vector<Case> cases = {
        {form->eNamed, "second", form->laSecond},
        {form->eAcross, "across", form->laAcross},
        {form->eBare, "", nullptr},
        {form->meNotes, "Notes", nullptr},
        {form->meLabelled, "memo label", form->laBeforeMemo},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* field = Accessible(c.field);
        EXPECT_EQ(field->text(QAccessible::Name), c.name) << c.field->Name();
        const auto labels = Related(field, QAccessible::Label);
        if (c.label == nullptr) {
            EXPECT_TRUE(labels.empty()) << c.field->Name();
        } else {
            // Comparing whole vectors also fails when a field reports a second label besides the
            // right one.
            EXPECT_EQ(labels, std::vector<QAccessibleInterface*>{Accessible(c.label)}) << c.field->Name();
        }
    }
    // A label that a nearer one overrides, or that no field follows, names nothing.
    for (qzt38::vcl::TLabel* label : {form->laFirst, form->laAlone})
        EXPECT_TRUE(Related(Accessible(label), QAccessible::Labelled).empty()) << label->Name();
    // A button is named by its own caption, even with a label right before it in the design.
    EXPECT_EQ(Accessible(form->buBetween)->text(QAccessible::Name), "between");
}

}  // namespace
