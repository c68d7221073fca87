/*
 * Shows a caption in a QLabel that fills its own background. With autoSize_ set, the size follows
 * caption and font, so SetCaption and ApplyFont both lead to Place; without it the size set for
 * the control holds. The background colour is applied here and the text colour by the base class.
 */
#include "qzt38/vcl/label.h"

#include <QFontMetrics>
#include <QLabel>

#include "accessibility/accessible_label.h"
#include "accessibility/press_outcome.h"
#include "controls/native_control.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"
#include "window/form_window.h"

namespace qzt38::vcl {
using qt::FromQString;
using qt::ToQColor;
using qt::ToQString;

class TLabel::Native : public qt::NativeWidget<QLabel> {
  public:
    QAccessibleInterface* CreateAccessible(QWidget* partner) override {
        return new accessibility::AccessibleLabel(this, partner);
    }
};

TLabel::TLabel(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), std::make_unique<Native>()),
      label_(static_cast<Native*>(&NativeControl())) {
    // Otherwise Qt would guess the format and show a caption containing tags as rich text.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(false);
    label_->setAutoFillBackground(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The base constructor ran only TControl's version, which leaves the Window colour alone.
    ApplyColours();
}

String TLabel::Caption() const {
    return FromQString(label_->text());
}

void TLabel::SetCaption(const String& Caption) {
    const QString text = ToQString(Caption);
    const bool changed = label_->text() != text;
    if (changed) {
        label_->setText(text);
        Place();
    }
    // Told of the same caption set again too, with `changed` false, and only once the label has
    // its new size.
    accessibility::CaptionSet(label_, changed);
}

void TLabel::SetAlignment(TAlignment Alignment) {
    const Qt::Alignment horizontal = Alignment == taCenter         ? Qt::AlignHCenter
                                     : Alignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    // Replaces all the flags, so the vertical part must be given again.
    label_->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::ApplyColours() {
    QPalette palette = label_->palette();
    palette.setColor(QPalette::Window, ToQColor(color_));
    label_->setPalette(palette);
    // Reads the palette back from the widget, so the Window colour must be set there first to be
    // kept.
    TControl::ApplyColours();
}

void TLabel::ApplyFont() {
    TControl::ApplyFont();
    Place();
}

void TLabel::Place() {
    if (!autoSize_) {
        TControl::Place();
        return;
    }
    // One line, as wide and as high as the caption in the font in use.
    const QFontMetrics metrics(label_->font());
    // Only the position is scaled; the size is used as the metrics measure it.
    label_->setGeometry(Owner()->Scaled(Left()), Owner()->Scaled(Top()),
                        metrics.horizontalAdvance(label_->text()), metrics.height());
}

int TLabel::FixedCaptionWidth() const {
    // An auto-sized label has no fixed width of its own to report.
    if (autoSize_) return 0;
    return QFontMetrics(WindowOf(*Owner())->designFont).horizontalAdvance(ToQString(Caption()));
}

}  // namespace qzt38::vcl
