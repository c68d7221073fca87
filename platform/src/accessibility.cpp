#include "accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <algorithm>

#include "accessible_text.h"
#include "form_window.h"
#include "qt_bridge.h"
#include "vcl/controls.h"

namespace vcl {

void TControl::SetAccessibleName(const String& Name) {
    widget_->setAccessibleName(qt::ToQString(Name));
}

namespace accessibility {
namespace {

// The form's window: a frame, named by the window caption.
class AccessibleFormWindow : public QAccessibleWidget {
  public:
    explicit AccessibleFormWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// A label, and the field it names.
class AccessibleLabel : public QAccessibleWidget {
  public:
    AccessibleLabel(QLabel* label, QWidget* field)
        : QAccessibleWidget(label, QAccessible::StaticText), field_(field) {}

    QWidget* field() const { return field_; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && field_) {
            if (QAccessibleInterface* field = QAccessible::queryAccessibleInterface(field_))
                related.append({field, QAccessible::Labelled});
        }
        return related;
    }

  private:
    QPointer<QWidget> field_;
};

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

constexpr const char* kAnnouncerName = "announcer";

QWidget* AnnouncerOf(QWidget* inWindow) {
    return inWindow->window()->findChild<QWidget*>(QLatin1String(kAnnouncerName));
}

// Speaks `text` through the announcer of the window that holds `inWindow`.
void Announce(QWidget* inWindow, const QString& text) {
    QWidget* announcer = AnnouncerOf(inWindow);
    if (announcer == nullptr || text.isEmpty()) return;
    announcer->setAccessibleName(text);
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// Takes an outdated announcement back, without news: screen readers speak a
// notification when it shows, not when it is renamed.
void Withdraw(QWidget* inWindow) {
    if (QWidget* announcer = AnnouncerOf(inWindow)) announcer->setAccessibleName(QString());
}

// Puts `presented` in place of whatever interface the widget had so far
// (the toolkit's own, made when an early event asked for one).
void Present(QAccessibleInterface* presented) {
    if (QAccessibleInterface* earlier = QAccessible::queryAccessibleInterface(presented->object()))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
    QAccessible::registerAccessibleInterface(presented);
}

bool IsTextField(const TControl* control) {
    return dynamic_cast<const TEdit*>(control) != nullptr || dynamic_cast<const TMemo*>(control) != nullptr;
}

// A label names the first edit field or memo after it in the design, unless
// another label or field comes first; buttons in between do not count.
std::vector<std::pair<TControl*, TLabel*>> PairWithLabels(
    const std::vector<std::unique_ptr<TControl>>& controls) {
    std::vector<std::pair<TControl*, TLabel*>> pairs;
    TLabel* pending = nullptr;
    for (const auto& control : controls) {
        if (auto* label = dynamic_cast<TLabel*>(control.get())) {
            pending = label;
        } else if (IsTextField(control.get())) {
            pairs.emplace_back(control.get(), pending);
            pending = nullptr;
        }
    }
    return pairs;
}

struct Press {
    QPointer<QAbstractButton> button;
    std::vector<QPointer<QLabel>> labels;  // in the order first set
};
// The button presses being handled, the innermost last.
std::vector<Press>& Presses() {
    static std::vector<Press> presses;
    return presses;
}

// Which button's description carries which label's caption.
struct Carried {
    QPointer<QLabel> label;
    QPointer<QAbstractButton> button;
};
std::vector<Carried>& CarriedCaptions() {
    static std::vector<Carried> carried;
    return carried;
}

void ForgetDeleted() {
    std::erase_if(CarriedCaptions(), [](const Carried& c) { return c.label.isNull() || c.button.isNull(); });
}

// Sets the button's description to the captions it carries: what a screen
// reader tells of the button when the focus comes to it.
void Describe(QAbstractButton* button) {
    QStringList captions;
    for (const Carried& carried : CarriedCaptions()) {
        if (carried.button == button && carried.label) captions.append(carried.label->text());
    }
    const QString description = captions.join(QLatin1Char('\n'));
    if (button->accessibleDescription() != description) button->setAccessibleDescription(description);
}

// Takes the label's caption off every button but `keeper`; returns the
// buttons that lost it.
std::vector<QAbstractButton*> Uncarry(QLabel* label, const QAbstractButton* keeper) {
    std::vector<QAbstractButton*> losers;
    std::erase_if(CarriedCaptions(), [&](const Carried& c) {
        if (c.label != label || c.button == keeper) return false;
        losers.push_back(c.button);
        return true;
    });
    return losers;
}

}  // namespace

void PresentForm(QWidget* window, const std::vector<std::unique_ptr<TControl>>& controls) {
    Present(new AccessibleFormWindow(window));
    auto* announcer = new QWidget(static_cast<TForm::WindowImpl*>(window)->client());
    announcer->setObjectName(QLatin1String(kAnnouncerName));
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->setGeometry(0, 0, 0, 0);
    announcer->hide();
    Present(new AccessibleAnnouncer(announcer));
    const auto pairs = PairWithLabels(controls);
    const auto fieldOf = [&](const TLabel* label) -> QWidget* {
        const auto pair =
            std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == label; });
        return pair != pairs.end() ? pair->first->Widget() : nullptr;
    };
    for (const auto& [field, label] : pairs) {
        QLabel* named = label != nullptr ? static_cast<QLabel*>(label->Widget()) : nullptr;
        if (dynamic_cast<TEdit*>(field) != nullptr) {
            Present(new AccessibleEdit(static_cast<QLineEdit*>(field->Widget()), named));
        } else {
            Present(new AccessibleMemo(static_cast<QPlainTextEdit*>(field->Widget()), named));
        }
    }
    for (const auto& control : controls) {
        if (auto* label = dynamic_cast<TLabel*>(control.get()))
            Present(new AccessibleLabel(static_cast<QLabel*>(label->Widget()), fieldOf(label)));
    }
}

ButtonPress::ButtonPress(QAbstractButton* button) {
    Presses().push_back({button, {}});
}

ButtonPress::~ButtonPress() {
    const Press press = std::move(Presses().back());
    Presses().pop_back();
    ForgetDeleted();
    if (press.button.isNull() || press.labels.empty()) return;
    std::vector<QAbstractButton*> losers;
    QStringList outcome;
    for (const QPointer<QLabel>& label : press.labels) {
        if (label.isNull()) continue;
        outcome.append(label->text());
        const auto lost = Uncarry(label, press.button);
        losers.insert(losers.end(), lost.begin(), lost.end());
        const bool carried =
            std::any_of(CarriedCaptions().begin(), CarriedCaptions().end(),
                        [&](const Carried& c) { return c.label == label && c.button == press.button; });
        if (!carried) CarriedCaptions().push_back({label, press.button});
    }
    for (QAbstractButton* loser : losers) Describe(loser);
    Describe(press.button);
    Announce(press.button, outcome.join(QLatin1Char('\n')));
}

void CaptionSet(QLabel* label, bool changed) {
    if (!Presses().empty()) {
        auto& labels = Presses().back().labels;
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.emplace_back(label);
    } else {
        ForgetDeleted();
        const auto losers = Uncarry(label, nullptr);
        for (QAbstractButton* loser : losers) Describe(loser);
        if (!losers.empty()) Withdraw(label);
    }
    if (!changed) return;
    // The field the label names is renamed with it.
    auto* presented = dynamic_cast<AccessibleLabel*>(QAccessible::queryAccessibleInterface(label));
    if (presented != nullptr && presented->field() != nullptr) {
        QAccessibleEvent event(presented->field(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace accessibility
}  // namespace vcl
