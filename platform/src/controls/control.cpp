#include "qzt38/vcl/control.h"

#include <QPalette>
#include <QWidget>

#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"
#include "readable_colour.h"
#include "window/form_window.h"

namespace qzt38::vcl {
using qt::ToQString;

TFont::TFont(std::function<void()> changed) : changed_(std::move(changed)) {}

void TFont::SetColor(TColor Color) {
    if (Color == color_) return;
    color_ = Color;
    if (changed_) changed_();
}

// ---- TControl

TControl::TControl(TForm* Owner, String Name, QWidget* widget)
    : font_(std::make_unique<TFont>([this] { ApplyColours(); })),
      owner_(Owner),
      name_(std::move(Name)),
      widget_(widget) {
    font_->SetColor(Owner->FontDesign().Color);
    widget_->setParent(Owner->Client());
    widget_->setObjectName(ToQString(name_));
    widget_->setFocusPolicy(Qt::NoFocus);
    ApplyFont();
}

TControl::~TControl() {
    delete widget_;
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
    left_ = Left;
    top_ = Top;
    width_ = Width;
    height_ = Height;
    Place();
}

void TControl::ApplyFont() {
    widget_->setFont(WindowOf(*owner_)->designFont);
    ApplyColours();
}

void TControl::SetAccessibleName(const String& Name) {
    widget_->setAccessibleName(ToQString(Name));
}

void TControl::ApplyColours() {
    QPalette palette = widget_->palette();
    const QColor color = qt::ReadableTextColour(font_->Color(), Background());
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget_->setPalette(palette);
}

void TControl::Place() {
    widget_->setGeometry(owner_->Scaled(left_), owner_->Scaled(top_), owner_->Scaled(width_),
                         owner_->Scaled(height_));
}

}  // namespace qzt38::vcl
