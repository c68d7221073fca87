/*
 * Reports a label's caption as its accessible name unless the widget was given one, and answers
 * relation queries with the field paired with it at construction.
 */
#include "accessibility/accessible_label.h"

namespace qzt38::vcl::accessibility {

AccessibleLabel::AccessibleLabel(QLabel* label, QWidget* field)
    : QAccessibleWidget(label, QAccessible::StaticText), field_(field) {}

QLabel* AccessibleLabel::Label() const {
    return static_cast<QLabel*>(widget());
}

QString AccessibleLabel::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Label()->text();
    return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleLabel::relations(
    QAccessible::Relation match) const {
    auto related = QAccessibleWidget::relations(match);
    // The guarded pointer turns null when the field is destroyed, so a label that outlives its
    // field just reports no relation.
    if ((match & QAccessible::Labelled) && field_) {
        if (QAccessibleInterface* field = QAccessible::queryAccessibleInterface(field_))
            related.append({field, QAccessible::Labelled});
    }
    return related;
}

}  // namespace qzt38::vcl::accessibility
