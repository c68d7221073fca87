#include "accessibility/announcer.h"

#include <QAccessibleWidget>

#include "window/form_window.h"

namespace qzt38::vcl::accessibility {
namespace {

// The form's announcer: a widget that is never shown, seen by screen readers
// as a notification. Announcing gives it a text and reports it as showing,
// which Orca speaks wherever the focus is; nothing on the screen changes.
// (A change of the focused button's description alone is not spoken: the
// toolkit's bridge sends the object, not the new text, with the change.)
class AccessibleAnnouncer : public QAccessibleWidget {
  public:
    explicit AccessibleAnnouncer(QWidget* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

}  // namespace

QAccessibleInterface* Announcer::Create(QWidget* client) {
    auto* announcer = new QWidget(client);
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->setGeometry(0, 0, 0, 0);
    announcer->hide();
    widget_ = announcer;
    return new AccessibleAnnouncer(announcer);
}

void Announcer::Announce(const QString& text) const {
    if (widget_.isNull() || text.isEmpty()) return;
    widget_->setAccessibleName(text);
    QAccessibleEvent shown(widget_.data(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// Screen readers speak a notification when it shows, not when it is renamed.
void Announcer::Withdraw() const {
    if (!widget_.isNull()) widget_->setAccessibleName(QString());
}

void Withdraw(QWidget* inWindow) {
    if (const TForm::Native* window = FormWindowHolding(inWindow)) window->announcer.Withdraw();
}

}  // namespace qzt38::vcl::accessibility
