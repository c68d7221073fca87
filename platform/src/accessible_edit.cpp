/*
 * Answers a screen reader's questions about a single-line edit field, and carries out its
 * requests, by calling the QLineEdit itself. Text comes from plainText, which respects the echo
 * mode. The field has at most one selection, so index 0 is the only one that means anything.
 * Deleting and inserting both go through replaceText, which selects the range and inserts over it.
 */
#include <algorithm>

#include "accessible_text.h"

namespace vcl::accessibility {
AccessibleEdit::AccessibleEdit(QLineEdit* edit, QLabel* label) : AccessibleTextControl(edit, label) {}

QLineEdit* AccessibleEdit::edit() const {
    return static_cast<QLineEdit*>(widget());
}

QString AccessibleEdit::plainText() const {
    // In the other echo modes the reader gets what the screen shows: mask characters for a
    // password, nothing for NoEcho.
    return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : edit()->displayText();
}

bool AccessibleEdit::isReadOnly() const {
    return edit()->isReadOnly();
}

TextRange AccessibleEdit::lineContaining(const QString& text, int /*offset*/) const {
    return {0, TextLength(text)};  // one line, however long
}

void AccessibleEdit::setText(QAccessible::Text t, const QString& text) {
    // The read-only flag stops the user's typing but not a call to setText, so it is tested here.
    if (t == QAccessible::Value && !isReadOnly()) edit()->setText(text);
}

void* AccessibleEdit::interface_cast(QAccessible::InterfaceType t) {
    // The result travels as a void pointer, so it must already point to the interface's own base
    // within this object, which the cast selects.
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return AccessibleTextControl::interface_cast(t);
}

void AccessibleEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int AccessibleEdit::selectionCount() const {
    return edit()->hasSelectedText() ? 1 : 0;
}

// With a single selection to hold, adding one replaces the present one.
void AccessibleEdit::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessibleEdit::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) edit()->deselect();
}

void AccessibleEdit::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const int length = characterCount();
    const int start = ClampOffset(startOffset, length);
    // QLineEdit takes a start and a length, and the length may be negative: 7 to 3 becomes start
    // 7, length -4, which selects the same range with the caret at 3.
    edit()->setSelection(start, ClampOffset(endOffset, length) - start);
}

int AccessibleEdit::cursorPosition() const {
    return edit()->cursorPosition();
}

void AccessibleEdit::setCursorPosition(int position) {
    edit()->setCursorPosition(ClampOffset(position, characterCount()));
}

QRect AccessibleEdit::characterRect(int offset) const {
    const QString all = plainText();
    // The place after the last character has no rectangle, so an empty text has none at all.
    if (offset < 0 || offset >= TextLength(all)) return {};
    // Measured from the caret, whose place the field knows, so that only
    // the text between the caret and the character is laid out.
    // The field's caret rectangle is wider than the caret and centred on it.
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caret.left() + caret.width() / 2;
    const int caretOffset = edit()->cursorPosition();
    const QFontMetrics metrics = edit()->fontMetrics();
    const auto xOf = [&](int at) {
        // With the caret at 5, the left edge of 2 is the caret's x less the width of the text from
        // 2 to 5.
        return at >= caretOffset ? caretX + metrics.horizontalAdvance(all.mid(caretOffset, at - caretOffset))
                                 : caretX - metrics.horizontalAdvance(all.mid(at, caretOffset - at));
    };
    const TextRange character = UnitContaining(all, offset, TextUnit::Character);
    const int left = xOf(character.start);
    // At least one pixel wide, so that a character without an advance still has a rectangle.
    const QRect local(left, caret.y(), std::max(1, xOf(character.end) - left), caret.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleEdit::offsetAtPoint(const QPoint& point) const {
    const QPoint local = edit()->mapFromGlobal(point);
    // A point outside the field gives -1; without this test the field would still name a position
    // for it.
    if (!edit()->rect().contains(local)) return -1;
    return edit()->cursorPositionAt(local);
}

void AccessibleEdit::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void AccessibleEdit::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void AccessibleEdit::replaceText(int startOffset, int endOffset, const QString& text) {
    if (isReadOnly()) return;
    const int length = characterCount();
    const int start = ClampOffset(startOffset, length);
    // A reversed range becomes empty at its start: 5 to 2 turns into an insertion at 5.
    const int end = std::max(start, ClampOffset(endOffset, length));
    // As if the user had selected the range and typed: undoable, and the
    // field's change event follows.
    edit()->setSelection(start, end - start);
    // An empty range selects nothing, so the caret is placed explicitly; `insert` writes at the
    // caret or over the selection. With an empty `text` it just removes the selection, which is
    // how deleteText works.
    if (start == end) edit()->setCursorPosition(start);
    edit()->insert(text);
}

}  // namespace vcl::accessibility
