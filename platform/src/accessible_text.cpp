#include "accessible_text.h"

#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace vcl::accessibility {
namespace {

int Length(const QString& text) {
    return static_cast<int>(text.size());
}

int Clamp(int offset, int length) {
    return std::clamp(offset, 0, length);
}

}  // namespace

// ---- AccessibleTextControl

AccessibleTextControl::AccessibleTextControl(QWidget* widget, QLabel* label)
    : QAccessibleWidget(widget, QAccessible::EditableText), label_(label) {}

QString AccessibleTextControl::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
            return label_ ? label_->text() : QString();
        case QAccessible::Value:
            return plainText();
        default:
            return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleTextControl::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = isReadOnly();
    state.editable = !isReadOnly();
    state.selectableText = true;
    state.multiLine = isMultiLine();
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleTextControl::relations(
    QAccessible::Relation match) const {
    auto related = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Label) && label_) {
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(label_);
        const bool known = std::any_of(related.begin(), related.end(), [label](const auto& relation) {
            return relation.first == label && relation.second == QAccessible::Label;
        });
        if (label != nullptr && !known) related.append({label, QAccessible::Label});
    }
    return related;
}

void* AccessibleTextControl::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString AccessibleTextControl::text(int startOffset, int endOffset) const {
    const QString all = plainText();
    const int length = Length(all);
    // An end of -1 asks for the text up to its end.
    const int end = endOffset < 0 ? length : Clamp(endOffset, length);
    const int start = Clamp(startOffset, length);
    return start < end ? all.mid(start, end - start) : QString();
}

int AccessibleTextControl::characterCount() const {
    return Length(plainText());
}

TextRange AccessibleTextControl::find(const QString& text, int offset,
                                      QAccessible::TextBoundaryType boundaryType, Neighbour which) const {
    const bool closedByBreak = text.endsWith(QLatin1Char('\n'));
    TextUnit unit = TextUnit::Whole;
    bool emptyAtEnd = false;
    switch (boundaryType) {
        case QAccessible::CharBoundary:
            unit = TextUnit::Character;
            emptyAtEnd = true;
            break;
        case QAccessible::WordBoundary:
            unit = TextUnit::Word;
            break;
        case QAccessible::SentenceBoundary:
            unit = TextUnit::Sentence;
            break;
        case QAccessible::ParagraphBoundary:
            unit = TextUnit::Paragraph;
            emptyAtEnd = closedByBreak;
            break;
        case QAccessible::LineBoundary:
            return FindUnit(Length(text), offset, which, closedByBreak && isMultiLine(),
                            [&](int at) { return lineContaining(text, at); });
        case QAccessible::NoBoundary:
            break;
    }
    return FindUnit(Length(text), offset, which, emptyAtEnd,
                    [&](int at) { return UnitContaining(text, at, unit); });
}

QString AccessibleTextControl::unitText(const QString& text, TextRange range, int* startOffset,
                                        int* endOffset) const {
    *startOffset = range.start;
    *endOffset = range.end;
    return range.start < range.end ? text.mid(range.start, range.end - range.start) : QString();
}

QString AccessibleTextControl::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    const QString all = plainText();
    return unitText(all, find(all, offset, boundaryType, Neighbour::Before), startOffset, endOffset);
}

QString AccessibleTextControl::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    const QString all = plainText();
    return unitText(all, find(all, offset, boundaryType, Neighbour::After), startOffset, endOffset);
}

QString AccessibleTextControl::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    const QString all = plainText();
    return unitText(all, find(all, offset, boundaryType, Neighbour::At), startOffset, endOffset);
}

QString AccessibleTextControl::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

// ---- AccessibleEdit

AccessibleEdit::AccessibleEdit(QLineEdit* edit, QLabel* label) : AccessibleTextControl(edit, label) {}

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
    return {0, Length(text)};  // one line, however long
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
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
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
    const int length = characterCount();
    const int start = Clamp(startOffset, length);
    edit()->setSelection(start, Clamp(endOffset, length) - start);
}

int AccessibleEdit::cursorPosition() const {
    return edit()->cursorPosition();
}

void AccessibleEdit::setCursorPosition(int position) {
    edit()->setCursorPosition(Clamp(position, characterCount()));
}

QRect AccessibleEdit::characterRect(int offset) const {
    const QString all = plainText();
    if (offset < 0 || offset >= Length(all)) return {};
    // Measured from the caret, whose place the field knows, so that only
    // the text between the caret and the character is laid out.
    // The field's caret rectangle is wider than the caret and centred on it.
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caret.left() + caret.width() / 2;
    const int caretOffset = edit()->cursorPosition();
    const QFontMetrics metrics = edit()->fontMetrics();
    const auto xOf = [&](int at) {
        return at >= caretOffset ? caretX + metrics.horizontalAdvance(all.mid(caretOffset, at - caretOffset))
                                 : caretX - metrics.horizontalAdvance(all.mid(at, caretOffset - at));
    };
    const TextRange character = UnitContaining(all, offset, TextUnit::Character);
    const int left = xOf(character.start);
    const QRect local(left, caret.y(), std::max(1, xOf(character.end) - left), caret.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleEdit::offsetAtPoint(const QPoint& point) const {
    const QPoint local = edit()->mapFromGlobal(point);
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
    const int start = Clamp(startOffset, length);
    const int end = std::max(start, Clamp(endOffset, length));
    // As if the user had selected the range and typed: undoable, and the
    // field's change event follows.
    edit()->setSelection(start, end - start);
    if (start == end) edit()->setCursorPosition(start);
    edit()->insert(text);
}

// ---- AccessibleMemo

AccessibleMemo::AccessibleMemo(QPlainTextEdit* memo, QLabel* label) : AccessibleTextControl(memo, label) {}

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
    const TextRange paragraph = UnitContaining(text, offset, TextUnit::Paragraph);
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
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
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
    const int length = characterCount();
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(Clamp(startOffset, length));
    cursor.setPosition(Clamp(endOffset, length), QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
}

int AccessibleMemo::cursorPosition() const {
    return memo()->textCursor().position();
}

void AccessibleMemo::setCursorPosition(int position) {
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(Clamp(position, characterCount()));
    memo()->setTextCursor(cursor);
}

QRect AccessibleMemo::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) return {};
    QTextCursor cursor(memo()->document());
    cursor.setPosition(offset);
    const QRect left = memo()->cursorRect(cursor);
    cursor.setPosition(offset + 1);
    const QRect right = memo()->cursorRect(cursor);
    const int width = right.y() == left.y() && right.x() > left.x()
                          ? right.x() - left.x()
                          : memo()->fontMetrics().horizontalAdvance(memo()->document()->characterAt(offset));
    const QRect local(left.x(), left.y(), std::max(1, width), left.height());
    return QRect(memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleMemo::offsetAtPoint(const QPoint& point) const {
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(local)) return -1;
    return memo()->cursorForPosition(local).position();
}

}  // namespace vcl::accessibility
