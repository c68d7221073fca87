// The text interface counts characters (code points), as screen readers do,
// in the fields and the memo alike, whatever the widgets count; and where a
// character begins is measured in time independent of the text's length,
// with the result of measuring the text from its start.
#include <QAccessible>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "main_form_test.h"
#include "text/code_point_offsets.h"
#include "text/prefix_widths.h"

using qzt38::vcl::text::CodePointOffsets;
using qzt38::vcl::text::PrefixWidths;
using qzt38::vcl::text::TextRange;

namespace {

// Ten characters, two of them beyond the BMP (twelve UTF-16 units).
const QString kMixed = QString::fromUtf8(
    "A\xF0\x9F\x98\x80"
    "b \xF0\x9D\x84\x9Ex. Z\xC3\xA9");
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E");

TEST(CodePointOffsets, MapCharactersAndUnitsBothWays) {
    const CodePointOffsets offsets(kMixed);
    EXPECT_EQ(offsets.Count(), 10);
    // character -> unit: A 0, emoji 1 (two units), b 3, blank 4, clef 5 (two), x 7 ...
    const int units[] = {0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    for (int c = 0; c <= 10; ++c) {
        EXPECT_EQ(offsets.ToUnits(c), units[c]) << c;
        EXPECT_EQ(offsets.ToCharacters(units[c]), c) << c;
    }
    EXPECT_EQ(offsets.ToCharacters(2), 1) << "the emoji's second unit";
    EXPECT_EQ(offsets.ToCharacters(6), 4) << "the clef's second unit";
    const CodePointOffsets plain(QStringLiteral("plain"));
    EXPECT_EQ(plain.Count(), 5);
    EXPECT_EQ(plain.ToUnits(3), 3);
    EXPECT_EQ(plain.ToCharacters(5), 5);
    const CodePointOffsets lone(QString(QChar(0xD800)) + QStringLiteral("a"));  // a lone half counts as one
    EXPECT_EQ(lone.Count(), 2);
}

TEST(PrefixWidths, AgreeWithTheWholeTextsAdvanceAndNeverSplitAPair) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    QString text;
    for (int i = 0; i < 40; ++i) text += (i % 3 == 0 ? kEmoji : QStringLiteral("pHex9 ")) + kClef;
    // Blocks of 3 units: many block ends fall inside a pair.
    PrefixWidths widths(3);
    for (int at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text.at(at).isLowSurrogate()) continue;
        const qreal whole = metrics.horizontalAdvance(text.left(at));
        EXPECT_NEAR(widths.AdvanceTo(text, font, at), whole, 1.0 + whole * 0.002) << at;
    }
    // Another text or font is measured afresh.
    EXPECT_DOUBLE_EQ(widths.AdvanceTo(QStringLiteral("ab"), font, 2), metrics.horizontalAdvance("ab"));
    QFont larger = font;
    larger.setPixelSize(22);
    EXPECT_DOUBLE_EQ(widths.AdvanceTo(QStringLiteral("ab"), larger, 2),
                     QFontMetricsF(larger).horizontalAdvance("ab"));
}

class TextOffsetsTest : public MainFormTest {
  protected:
    static QAccessibleTextInterface* TextOf(qzt38::vcl::TControl* control) {
        return QAccessible::queryAccessibleInterface(WidgetOf(*control))->textInterface();
    }
};

// What a screen reader reads of the mixed text, in a field and in the memo.
void ExpectReadInCharacters(QAccessibleTextInterface* text, const std::string& what) {
    EXPECT_EQ(text->characterCount(), 10) << what;
    EXPECT_EQ(text->text(0, -1), kMixed) << what;
    EXPECT_EQ(text->text(4, 6), kClef + QStringLiteral("x")) << what;
    struct Query {
        int offset;
        QAccessible::TextBoundaryType boundary;
        QString found;
        TextRange range;
    };
    const Query queries[] = {
        {2, QAccessible::CharBoundary, "b", {2, 3}},
        {3, QAccessible::CharBoundary, " ", {3, 4}},
        {1, QAccessible::CharBoundary, kEmoji, {1, 2}},
        {5, QAccessible::CharBoundary, "x", {5, 6}},
        {10, QAccessible::CharBoundary, "", {10, 10}},
        {1, QAccessible::WordBoundary, "A" + kEmoji, {0, 2}},
        {2, QAccessible::WordBoundary, "b " + kClef, {2, 5}},  // symbols join the word before
        {6, QAccessible::SentenceBoundary, "A" + kEmoji + "b " + kClef + "x. ", {0, 8}},
        {9, QAccessible::SentenceBoundary, QString::fromUtf8("Z\xC3\xA9"), {8, 10}},
    };
    for (const Query& q : queries) {
        int start = -2, end = -2;
        EXPECT_EQ(text->textAtOffset(q.offset, q.boundary, &start, &end), q.found)
            << what << " at " << q.offset;
        EXPECT_EQ((TextRange{start, end}), q.range) << what << " at " << q.offset;
    }
    int start = -2, end = -2;
    EXPECT_EQ(text->textAfterOffset(3, QAccessible::CharBoundary, &start, &end), kClef) << what;
    EXPECT_EQ((TextRange{start, end}), (TextRange{4, 5})) << what;
    EXPECT_EQ(text->textBeforeOffset(5, QAccessible::CharBoundary, &start, &end), kClef) << what;
    EXPECT_EQ((TextRange{start, end}), (TextRange{4, 5})) << what;
    EXPECT_EQ(text->textAtOffset(11, QAccessible::CharBoundary, &start, &end), "") << what;
    EXPECT_EQ((TextRange{start, end}), (TextRange{-1, -1})) << what << ": beyond the end";
    text->attributes(7, &start, &end);
    EXPECT_EQ((TextRange{start, end}), (TextRange{0, 10})) << what;

    // Caret and selection.
    text->setSelection(0, 1, 5);
    ASSERT_EQ(text->selectionCount(), 1) << what;
    text->selection(0, &start, &end);
    EXPECT_EQ((TextRange{start, end}), (TextRange{1, 5})) << what;
    text->setCursorPosition(6);
    EXPECT_EQ(text->cursorPosition(), 6) << what;
    text->setCursorPosition(99);
    EXPECT_EQ(text->cursorPosition(), 10) << what;
    // Places of characters: each begins after the one before, and its point
    // gives it back.
    int previousRight = -1;
    for (int offset = 0; offset < 10; ++offset) {
        const QRect r = text->characterRect(offset);
        ASSERT_TRUE(r.isValid()) << what << " at " << offset;
        EXPECT_GE(r.left(), previousRight - 1) << what << " at " << offset;
        previousRight = r.right() + 1;
        if (offset != 3) {  // the blank after b is too narrow to hit reliably
            EXPECT_EQ(text->offsetAtPoint(r.center() - QPoint(r.width() / 4, 0)), offset)
                << what << " at " << offset;
        }
    }
    EXPECT_FALSE(text->characterRect(10).isValid()) << what;
}

TEST_F(TextOffsetsTest, AFieldIsReadInCharacters) {
    WindowOf(*form)->show();
    QLineEdit* edit = EditOf(form->eLessAmbig);
    form->eLessAmbig->SetText("");
    edit->setFocus();
    TypeText(edit, kMixed);  // as typed: the fields show what the keyboard gives them
    QApplication::processEvents();
    ASSERT_EQ(edit->text(), kMixed);
    ExpectReadInCharacters(TextOf(form->eLessAmbig), "eLessAmbig");
    EXPECT_EQ(edit->selectedText(), QString()) << "the caret moved last";
    EXPECT_EQ(edit->cursorPosition(), 12) << "in units, at the end";

    // Editing through the interface counts characters too.
    auto* editable = QAccessible::queryAccessibleInterface(edit)->editableTextInterface();
    editable->replaceText(1, 2, QStringLiteral("B"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("ABb \xF0\x9D\x84\x9Ex. Z\xC3\xA9"));
    editable->deleteText(4, 5);
    EXPECT_EQ(edit->text(), QString::fromUtf8("ABb x. Z\xC3\xA9"));
    editable->insertText(1, kEmoji);
    EXPECT_EQ(edit->text(), QString::fromUtf8("A\xF0\x9F\x98\x80"
                                              "Bb x. Z\xC3\xA9"));
    EXPECT_EQ(TextOf(form->eLessAmbig)->cursorPosition(), 2) << "after the inserted character";
}

TEST_F(TextOffsetsTest, ANewTextOfTheSameLengthIsCountedAfresh) {
    QLineEdit* edit = EditOf(form->eLessAmbig);
    QAccessibleTextInterface* text = TextOf(form->eLessAmbig);
    edit->setText(kEmoji + kEmoji);
    EXPECT_EQ(text->characterCount(), 2);
    edit->setText(QStringLiteral("abcd"));  // as many UTF-16 units
    EXPECT_EQ(text->characterCount(), 4);
    edit->insert(QStringLiteral("e"));
    edit->setSelection(0, 1);
    edit->insert(kEmoji);  // replaces the a in place
    EXPECT_EQ(edit->text(), kEmoji + QStringLiteral("bcde"));
    EXPECT_EQ(text->characterCount(), 5);
}

// The advances of a text's prefixes measured the slow way: every block of
// it from the start, one after another on this thread.
class MeasuredFromTheStart {
  public:
    MeasuredFromTheStart(const QString& text, const QFont& font) : text_(text), metrics_(font) {
        const int size = static_cast<int>(text.size());
        qreal advance = 0;
        for (int start = 0; start < size;) {
            blocks_.emplace_back(start, advance);
            int end = std::min(size, start + PrefixWidths::kDefaultBlockSize);
            if (end < size && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate()) ++end;
            advance += metrics_.horizontalAdvance(text.mid(start, end - start));
            start = end;
        }
    }
    qreal AdvanceTo(int units) const {
        const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), units,
                                            [](int unit, const auto& block) { return unit < block.first; });
        const auto& [start, advance] = *(after - 1);
        return advance + metrics_.horizontalAdvance(text_.mid(start, units - start));
    }

  private:
    QString text_;
    QFontMetricsF metrics_;
    std::vector<std::pair<int, qreal>> blocks_;
};

// 1 MiB of letters, digits and blanks, with a character beyond the BMP now
// and then, so that some blocks end after a pair rather than inside it.
QString LongText(unsigned seed) {
    std::mt19937 random(seed);
    const QString alphabet =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz  ");
    QString text;
    text.reserve(1 << 20);
    while (text.size() < (1 << 20)) {
        if (random() % 64 == 0) {
            text += kClef;
        } else {
            text += alphabet.at(static_cast<int>(random() % static_cast<unsigned>(alphabet.size())));
        }
    }
    return text;
}

// Where the field's interface puts each of `offsets` (characters) against
// where measuring the text from its start puts them, as seen from the caret.
void ExpectExtentsAsMeasuredFromTheStart(QLineEdit* edit, QAccessibleTextInterface* text,
                                         const std::vector<int>& offsets) {
    const QString all = edit->text();
    const MeasuredFromTheStart measured(all, edit->font());
    const CodePointOffsets characters(all);
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caret.left() + caret.width() / 2;
    const qreal caretAdvance = measured.AdvanceTo(edit->cursorPosition());
    const auto xOf = [&](int units) { return caretX + qRound(measured.AdvanceTo(units) - caretAdvance); };
    for (const int offset : offsets) {
        const int left = xOf(characters.ToUnits(offset));
        const int right = xOf(characters.ToUnits(offset + 1));
        const QRect local(left, caret.y(), std::max(1, right - left), caret.height());
        EXPECT_EQ(text->characterRect(offset), QRect(edit->mapToGlobal(local.topLeft()), local.size()))
            << "at " << offset << " of " << characters.Count() << ", caret at " << edit->cursorPosition();
    }
}

TEST_F(TextOffsetsTest, ExtentsFarIntoALongTextAreThoseOfMeasuringItFromTheStart) {
    WindowOf(*form)->show();
    QLineEdit* edit = EditOf(form->eLessAmbig);
    QAccessibleTextInterface* text = TextOf(form->eLessAmbig);
    edit->setText(LongText(28));
    const int count = text->characterCount();
    ASSERT_GT(count, 1000000);
    std::mt19937 random(9);
    std::vector<int> offsets = {count - 1, 0, count / 2, 1, count - 2000, count / 3 + 7};
    for (int i = 0; i < 16; ++i) offsets.push_back(static_cast<int>(random() % static_cast<unsigned>(count)));
    // The caret at the end: first near it, then across the whole text.
    ExpectExtentsAsMeasuredFromTheStart(edit, text, offsets);
    // The caret in the middle, characters on both sides of it.
    edit->setCursorPosition(static_cast<int>(edit->text().size() / 2));
    ExpectExtentsAsMeasuredFromTheStart(edit, text, offsets);
    // Texts that begin as the last one did: changed at the end, and in the middle.
    edit->setText(edit->text().chopped(3) + QStringLiteral("pKp"));
    ExpectExtentsAsMeasuredFromTheStart(edit, text, offsets);
    QString changed = edit->text();
    changed.insert(static_cast<int>(changed.size() / 2), kEmoji + QStringLiteral("Wide W"));
    edit->setText(changed);
    ExpectExtentsAsMeasuredFromTheStart(edit, text, {0, count / 2 - 1, count / 2 + 3, count - 1, count + 4});
    // A wholly new text, and a larger font.
    edit->setText(LongText(38));
    ExpectExtentsAsMeasuredFromTheStart(edit, text, {count - 1, 0, count / 2});
    QFont larger = edit->font();
    larger.setPixelSize(larger.pixelSize() > 0 ? 2 * larger.pixelSize() : 22);
    edit->setFont(larger);
    ExpectExtentsAsMeasuredFromTheStart(edit, text, {count - 1, 0, count / 2});
}

TEST_F(TextOffsetsTest, TheMemoIsReadInCharacters) {
    WindowOf(*form)->show();
    auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(*form->Memo1));
    memo->setPlainText(kMixed);
    QApplication::processEvents();
    ASSERT_EQ(memo->toPlainText(), kMixed);
    ExpectReadInCharacters(TextOf(form->Memo1), "Memo1");
    EXPECT_EQ(memo->textCursor().position(), 12) << "in units, at the end";
}

}  // namespace
