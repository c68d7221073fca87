/*
 * Presents a multi-line plain text field to assistive tools. Offsets count characters of the plain
 * text, in which each paragraph break is one character, so they also serve as cursor positions in
 * the document. Reads ask the widget afresh on every call, and changes go through a copy of its
 * text cursor that is then set back. Screen positions are converted through the viewport, the area
 * in which the widget reports its cursor rectangles.
 */
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "accessible_text.h"

namespace vcl::accessibility {
AccessibleMemo::AccessibleMemo(QPlainTextEdit* memo, QLabel* label) : AccessibleTextControl(memo, label) {}

QPlainTextEdit* AccessibleMemo::memo() const {
    // The cast holds because the constructor accepts nothing but a QPlainTextEdit.
    return static_cast<QPlainTextEdit*>(widget());
}

QString AccessibleMemo::plainText() const {
    return memo()->toPlainText();
}

bool AccessibleMemo::isReadOnly() const {
    return memo()->isReadOnly();
}

// Finds the line as wrapped on the screen. With a block at 10 and a wrapped line that starts 20
// characters into it and is 15 long, the range is 30 to 45, and offset 45 belongs to the next
// line. Where the layout gives no usable line, the whole paragraph is the answer.
TextRange AccessibleMemo::lineContaining(const QString& text, int offset) const {
    const TextRange paragraph = UnitContaining(text, offset, TextUnit::Paragraph);
    const QTextBlock block = memo()->document()->findBlock(offset);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    // A paragraph not laid out yet counts as one line.
    if (layout == nullptr || layout->lineCount() == 0 || block.position() != paragraph.start)
        return paragraph;
    // Line positions in a layout count from the start of its block, not of the document.
    const QTextLine line = layout->lineForTextPosition(offset - block.position());
    if (!line.isValid()) return paragraph;
    const int start = block.position() + line.textStart();
    const bool lastLine = line.lineNumber() == layout->lineCount() - 1;
    // The last line takes the paragraph's own end, so that the lines together cover all that the
    // paragraph covers.
    const int end = lastLine ? paragraph.end : std::min(paragraph.end, start + line.textLength());
    return start <= offset && offset < end ? TextRange{start, end} : paragraph;
}

void AccessibleMemo::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = memo()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int AccessibleMemo::selectionCount() const {
    return memo()->textCursor().hasSelection() ? 1 : 0;
}

// There is one text cursor and so one selection: adding one replaces what was selected.
void AccessibleMemo::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessibleMemo::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    QTextCursor cursor = memo()->textCursor();
    // The cursor stays where it was; only the anchor moves to it.
    cursor.clearSelection();
    memo()->setTextCursor(cursor);
}

void AccessibleMemo::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const int length = characterCount();
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(ClampOffset(startOffset, length));
    // The anchor stays at the start offset and the cursor ends at the end offset, which
    // cursorPosition() then reports.
    cursor.setPosition(ClampOffset(endOffset, length), QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
}

int AccessibleMemo::cursorPosition() const {
    return memo()->textCursor().position();
}

void AccessibleMemo::setCursorPosition(int position) {
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(ClampOffset(position, characterCount()));
    memo()->setTextCursor(cursor);
}

QRect AccessibleMemo::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) return {};
    QTextCursor cursor(memo()->document());
    cursor.setPosition(offset);
    const QRect left = memo()->cursorRect(cursor);
    cursor.setPosition(offset + 1);
    const QRect right = memo()->cursorRect(cursor);
    // The width is the distance to the next cursor position: from x 40 to x 48 gives 8. At the end
    // of a wrapped line the next position is on another row, so the font's advance is used
    // instead.
    const int width = right.y() == left.y() && right.x() > left.x()
                          ? right.x() - left.x()
                          : memo()->fontMetrics().horizontalAdvance(memo()->document()->characterAt(offset));
    const QRect local(left.x(), left.y(), std::max(1, width), left.height());
    return QRect(memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleMemo::offsetAtPoint(const QPoint& point) const {
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    // Without this test a point outside would get the nearest position, as cursorForPosition()
    // answers for every point.
    if (!memo()->viewport()->rect().contains(local)) return -1;
    return memo()->cursorForPosition(local).position();
}

}  // namespace vcl::accessibility
