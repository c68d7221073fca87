// The toolkit's side of a control: the widget that shows it, and what the
// layer's screen-reader presentation asks of it. Each kind of control has
// its own widget class, which is its native side too.
#pragma once

#include <QWidget>

#include "qzt38/vcl/control.h"

class QAccessibleInterface;

namespace qzt38::vcl {

class TControl::Native {
  public:
    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    // Deleting the native side deletes its widget.
    virtual ~Native() = default;

    virtual QWidget* Widget() = 0;
    // The control's accessible interface, for the layer to present; null
    // keeps the toolkit's own. `partner` is the widget of the field that a
    // label names, or of the label that names a field; null for none.
    virtual QAccessibleInterface* CreateAccessible(QWidget* /*partner*/) { return nullptr; }
};

// The toolkit widget under `control`.
inline QWidget* WidgetOf(const TControl& control) {
    return control.NativeControl().Widget();
}

namespace qt {

// A widget of class TWidget that is a control's native side.
template <class TWidget>
class NativeWidget : public TWidget, public TControl::Native {
  public:
    using TWidget::TWidget;
    QWidget* Widget() override { return this; }
};

}  // namespace qt
}  // namespace qzt38::vcl
