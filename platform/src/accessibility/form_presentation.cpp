#include "accessibility/form_presentation.h"

#include <QAccessibleWidget>

#include "accessibility/label_pairs.h"
#include "accessibility/text_change_events.h"
#include "controls/native_control.h"
#include "window/form_window.h"

namespace qzt38::vcl::accessibility {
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

// Puts `presented` in place of whatever interface the widget had so far
// (the toolkit's own, made when an early event asked for one).
void Present(QAccessibleInterface* presented) {
    if (QAccessibleInterface* earlier = QAccessible::queryAccessibleInterface(presented->object()))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
    QAccessible::registerAccessibleInterface(presented);
}

// The widget of the control paired with `control`; null for none.
QWidget* PartnerWidgetOf(const TControl* control, const std::vector<LabelPair>& pairs) {
    const TControl* partner = PartnerOf(control, pairs);
    return partner != nullptr ? WidgetOf(*partner) : nullptr;
}

}  // namespace

void PresentForm(TForm::Native& window, const std::vector<std::unique_ptr<TControl>>& controls) {
    CountChangesInCharacters();
    Present(new AccessibleFormWindow(&window));
    Present(window.announcer.Create(window.Client()));
    const auto pairs = PairWithLabels(controls);
    for (const auto& control : controls) {
        if (QAccessibleInterface* presented =
                control->NativeControl().CreateAccessible(PartnerWidgetOf(control.get(), pairs)))
            Present(presented);
    }
}

}  // namespace qzt38::vcl::accessibility
