/*
 * Ties a layer control to its Qt widget, which is put into the form's client area. The control
 * keeps its position, size and font colour itself, and Place, ApplyFont and ApplyColours carry
 * them to the widget. A changed font colour comes back through the callback given to TFont and
 * ends in ApplyColours.
 */
#include "qzt38/vcl/control.h"

#include <QPalette>
#include <QWidget>

#include "controls/native_control.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"
#include "readable_colour.h"
#include "window/form_window.h"

namespace qzt38::vcl {
using qt::ToQString;

TControl::TControl(TForm* Owner, String Name, std::unique_ptr<Native> native)
    : font_(std::make_unique<TFont>([this] { ApplyColours(); })),
      owner_(Owner),
      name_(std::move(Name)),
      native_(std::move(native)) {
    // May call ApplyColours at once, so native_ must be set by now. During this constructor that
    // is TControl's own version, even where a derived class has another.
    font_->SetColor(Owner->FontDesign().Color);
    QWidget* widget = native_->Widget();
    widget->setParent(WindowOf(*Owner)->Client());
    widget->setObjectName(ToQString(name_));
    widget->setFocusPolicy(Qt::NoFocus);
    ApplyFont();
}

// The native side goes first, its widget with it.
TControl::~TControl() = default;

void TControl::ApplyFont() {
    WidgetOf(*this)->setFont(WindowOf(*owner_)->designFont);
    ApplyColours();
}

void TControl::SetAccessibleName(const String& Name) {
    WidgetOf(*this)->setAccessibleName(ToQString(Name));
}

void TControl::ApplyColours() {
    QWidget* widget = WidgetOf(*this);
    QPalette palette = widget->palette();
    // Depends on the background as well, so a new background needs this call again.
    const QColor color = qt::ReadableTextColour(font_->Color(), Background());
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void TControl::Place() {
    WidgetOf(*this)->setGeometry(owner_->Scaled(left_), owner_->Scaled(top_), owner_->Scaled(width_),
                                 owner_->Scaled(height_));
}

}  // namespace qzt38::vcl
