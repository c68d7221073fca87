// What a screen reader sees of the layer's edit fields and memos: their name
// (what the label that names them is called), their text, and a text interface that
// answers every offset and unit from the layer's own scans, never from the
// toolkit's boundary finder, which can spin forever at the end of a text.
// Every offset, range and count of the interface is in characters (code
// points), as screen readers count; the widgets count UTF-16 units.
#pragma once

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <algorithm>

#include "text/code_point_offsets.h"
#include "text/prefix_widths.h"
#include "text/text_units.h"

namespace qzt38::vcl::accessibility {

using text::CodePointOffsets;
using text::FindUnit;
using text::Neighbour;
using text::PrefixWidths;
using text::TextRange;
using text::TextUnit;
using text::UnitContaining;

inline int TextLength(const QString& text) {
    return static_cast<int>(text.size());
}
// An offset moved into the text, 0 to `length`.
inline int ClampOffset(int offset, int length) {
    return std::clamp(offset, 0, length);
}

class AccessibleTextControl : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // `label` is the widget of the label that names the control, or null.
    AccessibleTextControl(QWidget* widget, QWidget* label);

    // Offsets of the control's text in characters and in units.
    const CodePointOffsets& Offsets() const { return OffsetsOf(PlainText()); }
    // The same for `text`, which the control holds: counted once for each
    // text, so that queries on an unchanged long text do not scan it again.
    const CodePointOffsets& OffsetsOf(const QString& text) const;

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    // One run of the field's one style, over the whole text.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    // The fields scroll with their caret alone: moving the user's caret to
    // show a range would be a change the user did not make.
    void scrollToSubstring(int, int) override {}

  protected:
    virtual QString PlainText() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool IsMultiLine() const = 0;
    // The screen line holding the character at `offset`.
    virtual TextRange LineContaining(const QString& text, int offset) const = 0;

  private:
    QString UnitText(const QString& text, const CodePointOffsets& offsets, TextRange units, int* startOffset,
                     int* endOffset) const;
    QString Query(int offset, QAccessible::TextBoundaryType boundaryType, Neighbour which, int* startOffset,
                  int* endOffset) const;
    TextRange Find(const QString& text, int offset, QAccessible::TextBoundaryType boundaryType,
                   Neighbour which) const;
    QPointer<QWidget> label_;
    // The text last counted, kept so that its buffer cannot change.
    mutable QString counted_;
    mutable CodePointOffsets countedOffsets_{QString()};
};

class AccessibleEdit : public AccessibleTextControl, public QAccessibleEditableTextInterface {
  public:
    AccessibleEdit(QLineEdit* edit, QWidget* label);

    void setText(QAccessible::Text t, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

  protected:
    QString PlainText() const override;
    bool IsReadOnly() const override;
    bool IsMultiLine() const override { return false; }
    TextRange LineContaining(const QString& text, int offset) const override;

  private:
    QLineEdit* Edit() const;
    // Where the characters of the field's text begin, for characterRect.
    mutable PrefixWidths widths_;
};

class AccessibleMemo : public AccessibleTextControl {
  public:
    AccessibleMemo(QPlainTextEdit* memo, QWidget* label);

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

  protected:
    QString PlainText() const override;
    bool IsReadOnly() const override;
    bool IsMultiLine() const override { return true; }
    TextRange LineContaining(const QString& text, int offset) const override;

  private:
    QPlainTextEdit* Memo() const;
};

}  // namespace qzt38::vcl::accessibility
