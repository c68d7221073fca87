/*
 * Backs TButton with a QPushButton and leads each click, whether by mouse, Space or Enter, through
 * the one clicked handler to the owner's OnClick. The TControl base owns the widget; button_ is a
 * typed pointer to it and owner_ points back, so neither is deleted here. The caption is stored in
 * the widget alone.
 */
#include "qzt38/vcl/button.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>

#include "accessibility/press_outcome.h"
#include "controls/native_control.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"
#include "window/form_window.h"

namespace qzt38::vcl {
using qt::FromQString;
using qt::ToQString;

class TButton::Native : public qt::NativeWidget<QPushButton> {
  public:
    explicit Native(TButton* owner) : owner_(owner) {
        setAutoDefault(false);
        setDefault(false);
        connect(this, &QPushButton::clicked, [this] {
            // Made before OnClick runs and destroyed after it, so that it spans the whole handler.
            const accessibility::UserAction press(this, this);
            if (owner_->OnClick) DispatchEvent([this] { owner_->OnClick(owner_); });
        });
    }

  protected:
    // A focused button answers Enter as well as Space.
    void keyPressEvent(QKeyEvent* event) override {
        // The keypad's Enter carries KeypadModifier, which must not count as a held key.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

  private:
    TButton* owner_;
};

namespace {
// Room a button leaves on each side of its caption.
constexpr int kCaptionPadding = 6;
}  // namespace

TButton::TButton(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), std::make_unique<Native>(this)),
      button_(static_cast<Native*>(&NativeControl())) {
    // Has to follow the base constructor, which sets NoFocus.
    button_->setFocusPolicy(Qt::StrongFocus);
}

String TButton::Caption() const {
    return FromQString(button_->text());
}

void TButton::SetCaption(const String& Caption) {
    const QString text = ToQString(Caption);
    if (button_->text() != text) button_->setText(text);
}

int TButton::FixedCaptionWidth() const {
    const QFontMetrics metrics(WindowOf(*Owner())->designFont);
    // A caption 40 wide gives 40 + 2 * 6 = 52.
    return metrics.horizontalAdvance(ToQString(Caption())) + 2 * kCaptionPadding;
}

}  // namespace qzt38::vcl
