/*
 * Holds what the accessible text fields share, whatever widget is behind them. The derived class
 * supplies the plain text, the read-only and multi-line state and the on-screen lines; everything
 * here is worked out from those on each call, with no text kept between calls. The three queries
 * around an offset follow one path: fetch the text, let find() pick a range, and let unitText()
 * report the range and cut it out.
 */
#include "accessible_text.h"

#include <algorithm>

namespace vcl::accessibility {
AccessibleTextControl::AccessibleTextControl(QWidget* widget, QLabel* label)
    : QAccessibleWidget(widget, QAccessible::EditableText), label_(label) {}

QString AccessibleTextControl::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            // A name set on the widget itself wins over the text of its label.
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

// Adds the label to the relations the toolkit already knows, such as that of a label whose buddy
// is this widget. The same label is not listed twice.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleTextControl::relations(
    QAccessible::Relation match) const {
    auto related = QAccessibleWidget::relations(match);
    // The match is a set of flags, so the label is added only when label relations are asked for.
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
    // Assistive tools reach the text functions through this cast; without it the control would
    // have a name and a value but no text interface.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString AccessibleTextControl::text(int startOffset, int endOffset) const {
    const QString all = plainText();
    const int length = TextLength(all);
    // An end of -1 asks for the text up to its end.
    const int end = endOffset < 0 ? length : ClampOffset(endOffset, length);
    const int start = ClampOffset(startOffset, length);
    // A reversed or empty range gives an empty string.
    return start < end ? all.mid(start, end - start) : QString();
}

int AccessibleTextControl::characterCount() const {
    return TextLength(plainText());
}

// Turns the toolkit's boundary type into a unit and has FindUnit search for it. The flag passed
// along says whether an empty unit exists at the very end of the text.
TextRange AccessibleTextControl::find(const QString& text, int offset,
                                      QAccessible::TextBoundaryType boundaryType, Neighbour which) const {
    // A final break opens one more, empty paragraph: "ab\n" has length 3, and an empty paragraph
    // starts at offset 3.
    const bool closedByBreak = text.endsWith(QLatin1Char('\n'));
    TextUnit unit = TextUnit::Whole;
    bool emptyAtEnd = false;
    switch (boundaryType) {
        case QAccessible::CharBoundary:
            unit = TextUnit::Character;
            // For characters the flag is set whatever the text ends with, so the position behind
            // the last character counts too.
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
            // Lines depend on the layout and not on the text alone, so they come from
            // lineContaining(). A single-line field has no empty line after a break.
            return FindUnit(TextLength(text), offset, which, closedByBreak && isMultiLine(),
                            [&](int at) { return lineContaining(text, at); });
        case QAccessible::NoBoundary:
            // The unit stays Whole, so the entire text is one unit.
            break;
    }
    return FindUnit(TextLength(text), offset, which, emptyAtEnd,
                    [&](int at) { return UnitContaining(text, at, unit); });
}

// The offsets are written even when the range is empty, so a caller always gets both. Neither
// pointer may be null.
QString AccessibleTextControl::unitText(const QString& text, TextRange range, int* startOffset,
                                        int* endOffset) const {
    *startOffset = range.start;
    *endOffset = range.end;
    return range.start < range.end ? text.mid(range.start, range.end - range.start) : QString();
}

QString AccessibleTextControl::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    // Fetched once, so that the range and the text cut out by it belong to the same state of the
    // field.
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

// Reports one run without attributes that spans the whole text, whatever the offset.
QString AccessibleTextControl::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

}  // namespace vcl::accessibility
