// What a screen reader sees of a label: its caption as its name, and the
// field it names.
#pragma once

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

namespace qzt38::vcl::accessibility {

class AccessibleLabel : public QAccessibleWidget {
  public:
    // `field` is the widget of the field the label names, or null.
    AccessibleLabel(QLabel* label, QWidget* field);

    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override;

  private:
    QLabel* Label() const;
    QPointer<QWidget> field_;
};

}  // namespace qzt38::vcl::accessibility
