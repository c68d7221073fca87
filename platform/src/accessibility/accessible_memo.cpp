/*
 * Gives a screen reader the text, lines, selection and character places of a multi-line memo.
 * Document positions and units of PlainText() are the same numbers, since a block's end takes one
 * position and reads as one line break, so converted offsets can go straight into a QTextCursor.
 * Caret and selection are changed on a copy of the memo's cursor and take effect with
 * setTextCursor.
 */
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "accessibility/accessible_text.h"

namespace qzt38::vcl::accessibility {
AccessibleMemo::AccessibleMemo(QPlainTextEdit* memo, QWidget* label) : AccessibleTextControl(memo, label) {}

QPlainTextEdit* AccessibleMemo::Memo() const {
    return static_cast<QPlainTextEdit*>(widget());
}

QString AccessibleMemo::PlainText() const {
    return Memo()->toPlainText();
}

bool AccessibleMemo::IsReadOnly() const {
    return Memo()->isReadOnly();
}

// The paragraph comes from the text, the wrapped line from the memo's layout; where the two do not
// fit together, the paragraph is the answer.
TextRange AccessibleMemo::LineContaining(const QString& text, int offset) const {
    const TextRange paragraph = UnitContaining(text, offset, TextUnit::kParagraph);
    const QTextBlock block = Memo()->document()->findBlock(offset);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    // A paragraph not laid out yet counts as one line.
    if (layout == nullptr || layout->lineCount() == 0 || block.position() != paragraph.start)
        return paragraph;
    const QTextLine line = layout->lineForTextPosition(offset - block.position());
    if (!line.isValid()) return paragraph;
    const int start = block.position() + line.textStart();
    const bool lastLine = line.lineNumber() == layout->lineCount() - 1;
    // With a paragraph from 20 to 32 that wraps after six units, offset 22 gives 20 to 26. Offset
    // 27 is on the last line, which runs to the paragraph's end: 26 to 32.
    const int end = lastLine ? paragraph.end : std::min(paragraph.end, start + line.textLength());
    return start <= offset && offset < end ? TextRange{start, end} : paragraph;
}

void AccessibleMemo::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = Memo()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    const CodePointOffsets& characters = Offsets();
    *startOffset = characters.ToCharacters(cursor.selectionStart());
    *endOffset = characters.ToCharacters(cursor.selectionEnd());
}

int AccessibleMemo::selectionCount() const {
    return Memo()->textCursor().hasSelection() ? 1 : 0;
}

void AccessibleMemo::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessibleMemo::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    QTextCursor cursor = Memo()->textCursor();
    cursor.clearSelection();
    Memo()->setTextCursor(cursor);
}

void AccessibleMemo::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const CodePointOffsets& characters = Offsets();
    const int length = characters.Count();
    QTextCursor cursor = Memo()->textCursor();
    cursor.setPosition(characters.ToUnits(ClampOffset(startOffset, length)));
    // The plain setPosition before this moved the anchor to the start; keeping it there makes the
    // range between the two the selection, backwards if the end comes first.
    cursor.setPosition(characters.ToUnits(ClampOffset(endOffset, length)), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
}

int AccessibleMemo::cursorPosition() const {
    return Offsets().ToCharacters(Memo()->textCursor().position());
}

void AccessibleMemo::setCursorPosition(int position) {
    const CodePointOffsets& characters = Offsets();
    QTextCursor cursor = Memo()->textCursor();
    cursor.setPosition(characters.ToUnits(ClampOffset(position, characters.Count())));
    Memo()->setTextCursor(cursor);
}

QRect AccessibleMemo::characterRect(int offset) const {
    const QString all = PlainText();
    const CodePointOffsets& characters = OffsetsOf(all);
    if (offset < 0 || offset >= characters.Count()) return {};
    const TextRange character = UnitContaining(all, characters.ToUnits(offset), TextUnit::kCharacter);
    // A separate cursor, so measuring leaves the user's caret and selection alone.
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(character.start);
    const QRect left = Memo()->cursorRect(cursor);
    cursor.setPosition(character.end);
    const QRect right = Memo()->cursorRect(cursor);
    // The next position gives the right edge only on the same row: x 40 and 48 make a width of 8.
    // After a line break or at a wrap it lies on another row, and the font's advance is used
    // instead.
    const int width = right.y() == left.y() && right.x() > left.x()
                          ? right.x() - left.x()
                          : Memo()->fontMetrics().horizontalAdvance(
                                all.mid(character.start, character.end - character.start));
    const QRect local(left.x(), left.y(), std::max(1, width), left.height());
    // cursorRect() answers in viewport coordinates, which the memo's frame can shift from the
    // memo's own.
    return QRect(Memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleMemo::offsetAtPoint(const QPoint& point) const {
    const QPoint local = Memo()->viewport()->mapFromGlobal(point);
    // Checked first because cursorForPosition would name a nearby position even for a point
    // outside.
    if (!Memo()->viewport()->rect().contains(local)) return -1;
    return Offsets().ToCharacters(Memo()->cursorForPosition(local).position());
}

}  // namespace qzt38::vcl::accessibility
