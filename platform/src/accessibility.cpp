/*
 * Replaces the toolkit's accessible interfaces on a built form with the layer's own. PresentForm
 * drives it: it registers the window and the announcer, pairs each text field with the label that
 * names it, then registers an interface for each field and each label. A field and its label are
 * given each other's widget, so the link can be followed from both sides. Pairing rests on the
 * order of the control list, so the list must arrive in design order; other controls are passed
 * over.
 */
#include "accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <algorithm>

#include "accessible_text.h"
#include "announcer.h"
#include "form_window.h"
#include "qt_bridge.h"
#include "text_change_events.h"
#include "vcl/controls.h"

namespace vcl {

// A non-empty name set here wins over the label's caption, since the text interfaces ask for the
// widget's own name first.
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

// Puts `presented` in place of whatever interface the widget had so far
// (the toolkit's own, made when an early event asked for one).
void Present(QAccessibleInterface* presented) {
    // The query creates the toolkit's interface if there is none yet. Whichever it returns must
    // leave the cache first, as an object can have only one registered interface. Registering then
    // hands `presented` to the cache, which deletes it in the end.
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
    // A label, a button, then two edits give (first edit, label) and (second edit, null). With two
    // labels in a row the second replaces the first, which then names nothing.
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

}  // namespace

void PresentForm(QWidget* window, const std::vector<std::unique_ptr<TControl>>& controls) {
    CountChangesInCharacters();
    Present(new AccessibleFormWindow(window));
    // The cast is unchecked: `window` must be a WindowImpl.
    Present(CreateAnnouncer(window, static_cast<TForm::WindowImpl*>(window)->client()));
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
    // Labels that name no field are presented too, with a null field and so no relation to one.
    for (const auto& control : controls) {
        if (auto* label = dynamic_cast<TLabel*>(control.get()))
            Present(new AccessibleLabel(static_cast<QLabel*>(label->Widget()), fieldOf(label)));
    }
}

}  // namespace accessibility
}  // namespace vcl
