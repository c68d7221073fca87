#include "qzt38/vcl/label.h"

#include <QFontMetrics>
#include <QLabel>

#include "accessibility/accessible_label.h"
#include "accessibility/press_outcome.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"

namespace qzt38::vcl {
using qt::FromQString;
using qt::ToQColor;
using qt::ToQString;

namespace {
QLabel* LabelOf(QWidget* widget) {
    return static_cast<QLabel*>(widget);
}
}  // namespace

TLabel::TLabel(TForm* Owner, String Name) : TControl(Owner, std::move(Name), new QLabel) {
    QLabel* label = LabelOf(Widget());
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ApplyColours();
}

String TLabel::Caption() const {
    return FromQString(LabelOf(Widget())->text());
}

void TLabel::SetCaption(const String& Caption) {
    const QString text = ToQString(Caption);
    const bool changed = LabelOf(Widget())->text() != text;
    if (changed) {
        LabelOf(Widget())->setText(text);
        Place();
    }
    accessibility::CaptionSet(LabelOf(Widget()), changed);
}

void TLabel::SetColor(TColor Color) {
    if (Color == color_) return;
    color_ = Color;
    ApplyColours();
}

void TLabel::SetAutoSize(bool AutoSize) {
    autoSize_ = AutoSize;
    Place();
}

void TLabel::SetAlignment(TAlignment Alignment) {
    const Qt::Alignment horizontal = Alignment == taCenter         ? Qt::AlignHCenter
                                     : Alignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    LabelOf(Widget())->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetColorOrParent(std::optional<TColor> color) {
    SetColor(color.value_or(Owner()->FormColor()));
}

void TLabel::ApplyColours() {
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Window, ToQColor(color_));
    Widget()->setPalette(palette);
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
    const QFontMetrics metrics(Widget()->font());
    Widget()->setGeometry(Owner()->Scaled(Left()), Owner()->Scaled(Top()),
                          metrics.horizontalAdvance(LabelOf(Widget())->text()), metrics.height());
}

QAccessibleInterface* TLabel::CreateAccessible(QWidget* partner) const {
    return new accessibility::AccessibleLabel(LabelOf(Widget()), partner);
}

int TLabel::FixedCaptionWidth(const QFontMetrics& metrics) const {
    return autoSize_ ? 0 : metrics.horizontalAdvance(ToQString(Caption()));
}

}  // namespace qzt38::vcl
