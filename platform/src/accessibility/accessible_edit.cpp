/*
 * Lets a screen reader read, select and edit the text of a one-line field. Offsets come in as
 * characters, are clamped to the text where a call sets something, and pass through Offsets() into
 * UTF-16 units before they reach the widget; widget positions take the same way back. Deleting and
 * inserting both go through replaceText, so its read-only check and clamping hold for them too.
 */
#include <algorithm>

#include "accessibility/accessible_text.h"

namespace qzt38::vcl::accessibility {
AccessibleEdit::AccessibleEdit(QLineEdit* edit, QWidget* label) : AccessibleTextControl(edit, label) {}

QLineEdit* AccessibleEdit::Edit() const {
    return static_cast<QLineEdit*>(widget());
}

// A field that hides its input, as in password mode, hands out the masked text it displays, so the
// typed text is not read aloud.
QString AccessibleEdit::PlainText() const {
    return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : Edit()->displayText();
}

bool AccessibleEdit::IsReadOnly() const {
    return Edit()->isReadOnly();
}

TextRange AccessibleEdit::LineContaining(const QString& text, int /*offset*/) const {
    return {0, TextLength(text)};  // one line, however long
}

void AccessibleEdit::setText(QAccessible::Text t, const QString& text) {
    // QLineEdit::setText writes even into a read-only field, so the refusal has to happen here.
    if (t == QAccessible::Value && !IsReadOnly()) Edit()->setText(text);
}

void* AccessibleEdit::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return AccessibleTextControl::interface_cast(t);
}

void AccessibleEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Without a selection selectionStart() is -1, which is no offset to convert; both results then
    // stay 0.
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    const CodePointOffsets& characters = Offsets();
    *startOffset = characters.ToCharacters(Edit()->selectionStart());
    *endOffset = characters.ToCharacters(Edit()->selectionEnd());
}

int AccessibleEdit::selectionCount() const {
    return Edit()->hasSelectedText() ? 1 : 0;
}

void AccessibleEdit::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessibleEdit::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) Edit()->deselect();
}

void AccessibleEdit::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const CodePointOffsets& characters = Offsets();
    const int start = characters.ToUnits(ClampOffset(startOffset, characters.Count()));
    // The widget wants a length in units: in a text of three characters whose middle one takes two
    // units, characters 1 to 2 become units 1 to 3, length 2. An end before the start gives a
    // negative length, which selects backwards.
    Edit()->setSelection(start, characters.ToUnits(ClampOffset(endOffset, characters.Count())) - start);
}

int AccessibleEdit::cursorPosition() const {
    return Offsets().ToCharacters(Edit()->cursorPosition());
}

void AccessibleEdit::setCursorPosition(int position) {
    const CodePointOffsets& characters = Offsets();
    Edit()->setCursorPosition(characters.ToUnits(ClampOffset(position, characters.Count())));
}

QRect AccessibleEdit::characterRect(int offset) const {
    const QString all = PlainText();
    const CodePointOffsets& characters = OffsetsOf(all);
    if (offset < 0 || offset >= characters.Count()) return {};
    // Measured from the caret, whose place the field knows (the text scrolls
    // with it), by the advance of the text between the two.
    // The field's caret rectangle is wider than the caret and centred on it.
    const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caret.left() + caret.width() / 2;
    const QFont font = Edit()->font();
    const int caretUnits = Edit()->cursorPosition();
    const auto xOf = [&](int at) {
        return caretX + qRound(widths_.AdvanceBetween(all, font, caretUnits, at));
    };
    // A character can span several units, so both of its ends are looked up. With the caret at x
    // 50 and advances of -20 and -12 to them, left is 30 and the width 8.
    const TextRange character = UnitContaining(all, characters.ToUnits(offset), TextUnit::kCharacter);
    const int left = xOf(character.start);
    const QRect local(left, caret.y(), std::max(1, xOf(character.end) - left), caret.height());
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleEdit::offsetAtPoint(const QPoint& point) const {
    const QPoint local = Edit()->mapFromGlobal(point);
    if (!Edit()->rect().contains(local)) return -1;
    return Offsets().ToCharacters(Edit()->cursorPositionAt(local));
}

void AccessibleEdit::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void AccessibleEdit::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void AccessibleEdit::replaceText(int startOffset, int endOffset, const QString& text) {
    if (IsReadOnly()) return;
    const CodePointOffsets& characters = Offsets();
    const int length = characters.Count();
    const int first = ClampOffset(startOffset, length);
    const int start = characters.ToUnits(first);
    // A reversed range collapses to its start: in a longer text, 5 to 2 becomes 5 to 5, a plain
    // insertion.
    const int end = characters.ToUnits(std::max(first, ClampOffset(endOffset, length)));
    // As if the user had selected the range and typed: undoable, and the
    // field's change event follows.
    Edit()->setSelection(start, end - start);
    if (start == end) Edit()->setCursorPosition(start);
    // insert() replaces the selection, so an empty text deletes it. It ignores the read-only
    // state, hence the check at the top.
    Edit()->insert(text);
}

}  // namespace qzt38::vcl::accessibility
