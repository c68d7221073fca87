#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "accessibility/accessible_text.h"

namespace qzt38::vcl::accessibility {
AccessibleMemo::AccessibleMemo(QPlainTextEdit* memo, QWidget* label) : AccessibleTextControl(memo, label) {}

QPlainTextEdit* AccessibleMemo::memo() const {
    return static_cast<QPlainTextEdit*>(widget());
}

QString AccessibleMemo::plainText() const {
    return memo()->toPlainText();
}

bool AccessibleMemo::isReadOnly() const {
    return memo()->isReadOnly();
}

TextRange AccessibleMemo::lineContaining(const QString& text, int offset) const {
    const TextRange paragraph = UnitContaining(text, offset, TextUnit::kParagraph);
    const QTextBlock block = memo()->document()->findBlock(offset);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    // A paragraph not laid out yet counts as one line.
    if (layout == nullptr || layout->lineCount() == 0 || block.position() != paragraph.start)
        return paragraph;
    const QTextLine line = layout->lineForTextPosition(offset - block.position());
    if (!line.isValid()) return paragraph;
    const int start = block.position() + line.textStart();
    const bool lastLine = line.lineNumber() == layout->lineCount() - 1;
    const int end = lastLine ? paragraph.end : std::min(paragraph.end, start + line.textLength());
    return start <= offset && offset < end ? TextRange{start, end} : paragraph;
}

void AccessibleMemo::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = memo()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    const CodePointOffsets& characters = offsets();
    *startOffset = characters.toCharacters(cursor.selectionStart());
    *endOffset = characters.toCharacters(cursor.selectionEnd());
}

int AccessibleMemo::selectionCount() const {
    return memo()->textCursor().hasSelection() ? 1 : 0;
}

void AccessibleMemo::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessibleMemo::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    QTextCursor cursor = memo()->textCursor();
    cursor.clearSelection();
    memo()->setTextCursor(cursor);
}

void AccessibleMemo::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const CodePointOffsets& characters = offsets();
    const int length = characters.count();
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(characters.toUnits(ClampOffset(startOffset, length)));
    cursor.setPosition(characters.toUnits(ClampOffset(endOffset, length)), QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
}

int AccessibleMemo::cursorPosition() const {
    return offsets().toCharacters(memo()->textCursor().position());
}

void AccessibleMemo::setCursorPosition(int position) {
    const CodePointOffsets& characters = offsets();
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(characters.toUnits(ClampOffset(position, characters.count())));
    memo()->setTextCursor(cursor);
}

QRect AccessibleMemo::characterRect(int offset) const {
    const QString all = plainText();
    const CodePointOffsets& characters = offsetsOf(all);
    if (offset < 0 || offset >= characters.count()) return {};
    const TextRange character = UnitContaining(all, characters.toUnits(offset), TextUnit::kCharacter);
    QTextCursor cursor(memo()->document());
    cursor.setPosition(character.start);
    const QRect left = memo()->cursorRect(cursor);
    cursor.setPosition(character.end);
    const QRect right = memo()->cursorRect(cursor);
    const int width = right.y() == left.y() && right.x() > left.x()
                          ? right.x() - left.x()
                          : memo()->fontMetrics().horizontalAdvance(
                                all.mid(character.start, character.end - character.start));
    const QRect local(left.x(), left.y(), std::max(1, width), left.height());
    return QRect(memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleMemo::offsetAtPoint(const QPoint& point) const {
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(local)) return -1;
    return offsets().toCharacters(memo()->cursorForPosition(local).position());
}

}  // namespace qzt38::vcl::accessibility
