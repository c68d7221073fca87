#include <algorithm>

#include "accessibility/accessible_text.h"

namespace qzt38::vcl::accessibility {
AccessibleEdit::AccessibleEdit(QLineEdit* edit, QWidget* label) : AccessibleTextControl(edit, label) {}

QLineEdit* AccessibleEdit::edit() const {
    return static_cast<QLineEdit*>(widget());
}

QString AccessibleEdit::plainText() const {
    return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : edit()->displayText();
}

bool AccessibleEdit::isReadOnly() const {
    return edit()->isReadOnly();
}

TextRange AccessibleEdit::lineContaining(const QString& text, int /*offset*/) const {
    return {0, TextLength(text)};  // one line, however long
}

void AccessibleEdit::setText(QAccessible::Text t, const QString& text) {
    if (t == QAccessible::Value && !isReadOnly()) edit()->setText(text);
}

void* AccessibleEdit::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return AccessibleTextControl::interface_cast(t);
}

void AccessibleEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
    const CodePointOffsets& characters = offsets();
    *startOffset = characters.toCharacters(edit()->selectionStart());
    *endOffset = characters.toCharacters(edit()->selectionEnd());
}

int AccessibleEdit::selectionCount() const {
    return edit()->hasSelectedText() ? 1 : 0;
}

void AccessibleEdit::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessibleEdit::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) edit()->deselect();
}

void AccessibleEdit::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const CodePointOffsets& characters = offsets();
    const int start = characters.toUnits(ClampOffset(startOffset, characters.count()));
    edit()->setSelection(start, characters.toUnits(ClampOffset(endOffset, characters.count())) - start);
}

int AccessibleEdit::cursorPosition() const {
    return offsets().toCharacters(edit()->cursorPosition());
}

void AccessibleEdit::setCursorPosition(int position) {
    const CodePointOffsets& characters = offsets();
    edit()->setCursorPosition(characters.toUnits(ClampOffset(position, characters.count())));
}

QRect AccessibleEdit::characterRect(int offset) const {
    const QString all = plainText();
    const CodePointOffsets& characters = offsetsOf(all);
    if (offset < 0 || offset >= characters.count()) return {};
    // Measured from the caret, whose place the field knows (the text scrolls
    // with it), by the advances from the text's start to each.
    // The field's caret rectangle is wider than the caret and centred on it.
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caret.left() + caret.width() / 2;
    const QFont font = edit()->font();
    const qreal caretAdvance = widths_.advanceTo(all, font, edit()->cursorPosition());
    const auto xOf = [&](int at) { return caretX + qRound(widths_.advanceTo(all, font, at) - caretAdvance); };
    const TextRange character = UnitContaining(all, characters.toUnits(offset), TextUnit::kCharacter);
    const int left = xOf(character.start);
    const QRect local(left, caret.y(), std::max(1, xOf(character.end) - left), caret.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleEdit::offsetAtPoint(const QPoint& point) const {
    const QPoint local = edit()->mapFromGlobal(point);
    if (!edit()->rect().contains(local)) return -1;
    return offsets().toCharacters(edit()->cursorPositionAt(local));
}

void AccessibleEdit::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void AccessibleEdit::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void AccessibleEdit::replaceText(int startOffset, int endOffset, const QString& text) {
    if (isReadOnly()) return;
    const CodePointOffsets& characters = offsets();
    const int length = characters.count();
    const int first = ClampOffset(startOffset, length);
    const int start = characters.toUnits(first);
    const int end = characters.toUnits(std::max(first, ClampOffset(endOffset, length)));
    // As if the user had selected the range and typed: undoable, and the
    // field's change event follows.
    edit()->setSelection(start, end - start);
    if (start == end) edit()->setCursorPosition(start);
    edit()->insert(text);
}

}  // namespace qzt38::vcl::accessibility
