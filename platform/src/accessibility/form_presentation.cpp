#include "accessibility/form_presentation.h"

#include <QAccessibleWidget>
#include <algorithm>

#include "accessibility/text_change_events.h"
#include "controls/native_control.h"
#include "window/form_window.h"

namespace qzt38::vcl::accessibility {
namespace {

using TLabelling = TControl::TLabelling;

// The form's window: a frame, named by the window caption.
class AccessibleFormWindow : public QAccessibleWidget {
  public:
    explicit AccessibleFormWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// Puts `presented` in place of whatever interface the widget had so far
// (the toolkit's own, made when an early event asked for one).
void Present(QAccessibleInterface* presented) {
    if (QAccessibleInterface* earlier = QAccessible::queryAccessibleInterface(presented->object()))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
    QAccessible::registerAccessibleInterface(presented);
}

// A label names the first field after it in the design, unless another
// label or field comes first; other controls in between do not count.
// Returns each field with its label, null for none.
std::vector<std::pair<const TControl*, const TControl*>> PairWithLabels(
    const std::vector<std::unique_ptr<TControl>>& controls) {
    std::vector<std::pair<const TControl*, const TControl*>> pairs;
    const TControl* pending = nullptr;
    for (const auto& control : controls) {
        switch (control->Labelling()) {
            case TLabelling::kNamesAField:
                pending = control.get();
                break;
            case TLabelling::kNamedByALabel:
                pairs.emplace_back(control.get(), pending);
                pending = nullptr;
                break;
            case TLabelling::kNone:
                break;
        }
    }
    return pairs;
}

// The widget of the control paired with `control`: the field a label
// names, the label a field is named by; null for none.
QWidget* PartnerOf(const TControl* control,
                   const std::vector<std::pair<const TControl*, const TControl*>>& pairs) {
    for (const auto& [field, label] : pairs) {
        if (field == control) return label != nullptr ? WidgetOf(*label) : nullptr;
        if (label == control) return WidgetOf(*field);
    }
    return nullptr;
}

}  // namespace

void PresentForm(TForm::Native& window, const std::vector<std::unique_ptr<TControl>>& controls) {
    CountChangesInCharacters();
    Present(new AccessibleFormWindow(&window));
    Present(window.announcer.Create(window.Client()));
    const auto pairs = PairWithLabels(controls);
    for (const auto& control : controls) {
        if (QAccessibleInterface* presented =
                control->NativeControl().CreateAccessible(PartnerOf(control.get(), pairs)))
            Present(presented);
    }
}

}  // namespace qzt38::vcl::accessibility
