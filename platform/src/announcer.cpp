#include "announcer.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace vcl::accessibility {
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

// Each form window's announcer.
struct FormAnnouncer {
    QPointer<QWidget> window;
    QPointer<QWidget> announcer;
};
std::vector<FormAnnouncer>& AnnouncerList() {
    static std::vector<FormAnnouncer> list;
    return list;
}

QWidget* AnnouncerOf(QWidget* inWindow) {
    std::erase_if(AnnouncerList(),
                  [](const FormAnnouncer& a) { return a.window.isNull() || a.announcer.isNull(); });
    const auto found = std::find_if(AnnouncerList().begin(), AnnouncerList().end(),
                                    [&](const FormAnnouncer& a) { return a.window == inWindow->window(); });
    return found != AnnouncerList().end() ? found->announcer.data() : nullptr;
}

}  // namespace

void Announce(QWidget* inWindow, const QString& text) {
    QWidget* announcer = AnnouncerOf(inWindow);
    if (announcer == nullptr || text.isEmpty()) return;
    announcer->setAccessibleName(text);
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// Screen readers speak a notification when it shows, not when it is renamed.
void Withdraw(QWidget* inWindow) {
    if (QWidget* announcer = AnnouncerOf(inWindow)) announcer->setAccessibleName(QString());
}

QAccessibleInterface* CreateAnnouncer(QWidget* window, QWidget* client) {
    auto* announcer = new QWidget(client);
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->setGeometry(0, 0, 0, 0);
    announcer->hide();
    AnnouncerList().push_back({window, announcer});
    return new AccessibleAnnouncer(announcer);
}

}  // namespace vcl::accessibility
