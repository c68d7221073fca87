/*
 * Holds what edit fields and memos share towards a screen reader: name, state, label relation and
 * the reading of text. The before, at and after queries take one copy of PlainText(), count it
 * through OffsetsOf, turn the character offset into UTF-16 units, let Find pick the range and
 * report it in characters through UnitText. Subclasses supply the text, whether it is read-only or
 * multi-line, and where a screen line begins and ends.
 */
#include "accessibility/accessible_text.h"

#include <algorithm>

namespace qzt38::vcl::accessibility {
AccessibleTextControl::AccessibleTextControl(QWidget* widget, QWidget* label)
    : QAccessibleWidget(widget, QAccessible::EditableText), label_(label) {}

QString AccessibleTextControl::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            // A name set on the control wins, then the name of its label, asked through the
            // label's own interface; with neither, the name is empty.
            if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
            if (QAccessibleInterface* label =
                    label_ ? QAccessible::queryAccessibleInterface(label_) : nullptr)
                return label->text(QAccessible::Name);
            return QString();
        case QAccessible::Value:
            return PlainText();
        default:
            return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleTextControl::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = IsReadOnly();
    state.editable = !IsReadOnly();
    state.selectableText = true;
    state.multiLine = IsMultiLine();
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleTextControl::relations(
    QAccessible::Relation match) const {
    auto related = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Label) && label_) {
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(label_);
        // The toolkit may already have reported this label, as it does for a buddy, and it must
        // not be listed twice.
        const bool known = std::any_of(related.begin(), related.end(), [label](const auto& relation) {
            return relation.first == label && relation.second == QAccessible::Label;
        });
        if (label != nullptr && !known) related.append({label, QAccessible::Label});
    }
    return related;
}

void* AccessibleTextControl::interface_cast(QAccessible::InterfaceType t) {
    // The text interface is a second base class, so the cast to it must come before the pointer
    // turns into void*; the caller casts back to that same type.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString AccessibleTextControl::text(int startOffset, int endOffset) const {
    const QString all = PlainText();
    const CodePointOffsets& offsets = OffsetsOf(all);
    const int length = offsets.Count();
    // An end of -1 asks for the text up to its end.
    const int end = endOffset < 0 ? length : ClampOffset(endOffset, length);
    const int start = ClampOffset(startOffset, length);
    // Covers a reversed range as well as an empty one.
    if (start >= end) return QString();
    const int first = offsets.ToUnits(start);
    // In a text of three characters whose middle one takes two units, characters 1 to 2 become
    // units 1 to 3, so two units are taken from unit 1.
    return all.mid(first, offsets.ToUnits(end) - first);
}

// Compares buffer address and size, not contents, so a hit costs no scan. The result refers to a
// member that a later call with another text overwrites, so finish with it before asking about a
// different text.
const CodePointOffsets& AccessibleTextControl::OffsetsOf(const QString& text) const {
    // While the copy is kept, a buffer at the same place holds the same text.
    if (text.constData() != counted_.constData() || text.size() != counted_.size()) {
        countedOffsets_ = CodePointOffsets(text);
        counted_ = text;
    }
    return countedOffsets_;
}

int AccessibleTextControl::characterCount() const {
    return Offsets().Count();
}

TextRange AccessibleTextControl::Find(const QString& text, int offset,
                                      QAccessible::TextBoundaryType boundaryType, Neighbour which) const {
    // After a closing line break the caret can stand on an empty last line: in "ab" plus a break,
    // at position 3. That empty unit is offered for paragraphs, and for lines in multi-line
    // controls only.
    const bool closedByBreak = text.endsWith(QLatin1Char('\n'));
    TextUnit unit = TextUnit::kWhole;
    bool emptyAtEnd = false;
    switch (boundaryType) {
        case QAccessible::CharBoundary:
            unit = TextUnit::kCharacter;
            // The caret can stand after the last character whatever that character is, so this
            // does not depend on a closing break.
            emptyAtEnd = true;
            break;
        case QAccessible::WordBoundary:
            unit = TextUnit::kWord;
            break;
        case QAccessible::SentenceBoundary:
            unit = TextUnit::kSentence;
            break;
        case QAccessible::ParagraphBoundary:
            unit = TextUnit::kParagraph;
            emptyAtEnd = closedByBreak;
            break;
        case QAccessible::LineBoundary:
            // Screen lines depend on the widget, so the subclass finds them; the other units are
            // found from the text alone.
            return FindUnit(TextLength(text), offset, which, closedByBreak && IsMultiLine(),
                            [&](int at) { return LineContaining(text, at); });
        case QAccessible::NoBoundary:
            break;
    }
    return FindUnit(TextLength(text), offset, which, emptyAtEnd,
                    [&](int at) { return UnitContaining(text, at, unit); });
}

QString AccessibleTextControl::UnitText(const QString& text, const CodePointOffsets& offsets, TextRange units,
                                        int* startOffset, int* endOffset) const {
    // A negative start means there is no such unit. Offsets of -1 set this apart from an empty
    // unit, which has real offsets but no text.
    if (units.start < 0) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    const TextRange characters = offsets.ToCharacters(units);
    *startOffset = characters.start;
    *endOffset = characters.end;
    return units.start < units.end ? text.mid(units.start, units.end - units.start) : QString();
}

QString AccessibleTextControl::Query(int offset, QAccessible::TextBoundaryType boundaryType, Neighbour which,
                                     int* startOffset, int* endOffset) const {
    const QString all = PlainText();
    const CodePointOffsets& offsets = OffsetsOf(all);
    // An offset outside the text stays outside it.
    const int units = offset < 0 || offset > offsets.Count() ? -1 : offsets.ToUnits(offset);
    // Find works in units, and UnitText turns its range back into characters. An offset equal to
    // the count has been let through, as it is the place after the last character.
    return UnitText(all, offsets, Find(all, units, boundaryType, which), startOffset, endOffset);
}

QString AccessibleTextControl::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    return Query(offset, boundaryType, Neighbour::kBefore, startOffset, endOffset);
}

QString AccessibleTextControl::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    return Query(offset, boundaryType, Neighbour::kAfter, startOffset, endOffset);
}

QString AccessibleTextControl::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    return Query(offset, boundaryType, Neighbour::kAt, startOffset, endOffset);
}

QString AccessibleTextControl::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

}  // namespace qzt38::vcl::accessibility
