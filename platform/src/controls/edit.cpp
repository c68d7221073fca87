#include "qzt38/vcl/edit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>

#include "accessibility/accessible_text.h"
#include "accessibility/focus_news.h"
#include "accessibility/press_outcome.h"
#include "controls/line_field.h"
#include "controls/native_control.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"

namespace qzt38::vcl {
using qt::FromQString;
using qt::ToQString;

class TEdit::Native : public qt::NativeWidget<qt::LineField> {
  public:
    explicit Native(TEdit* owner)
        : NativeWidget([owner](char32_t typed) { return owner->FilterTyped(typed); }), owner_(owner) {
        connect(this, &QLineEdit::textChanged, [this] { owner_->RaiseChange(); });
    }

    QAccessibleInterface* CreateAccessible(QWidget* partner) override {
        return new accessibility::AccessibleEdit(this, partner);
    }

  protected:
    // The field selects its text as Tab brings the focus in, told to screen
    // readers after the focus, and drops the selection as the focus leaves.
    void focusInEvent(QFocusEvent* event) override {
        const accessibility::FocusMove moving(this, accessibility::FocusMove::Way::kComingIn);
        NativeWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        const accessibility::FocusMove moving(this, accessibility::FocusMove::Way::kLeaving);
        NativeWidget::focusOutEvent(event);
    }

  private:
    TEdit* owner_;
};

TEdit::TEdit(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), std::make_unique<Native>(this)),
      edit_(static_cast<Native*>(&NativeControl())) {
    edit_->setFocusPolicy(Qt::StrongFocus);
    Place();
}

String TEdit::Text() const {
    return FromQString(edit_->text());
}

void TEdit::SetText(const String& Text) {
    const QString value = ToQString(Text);
    if (announceText_) accessibility::TextSet(edit_, value);
    if (edit_->text() == value) return;
    {
        // The change event is raised here rather than from the toolkit's
        // signal, so that it stays inside this call.
        const QSignalBlocker quiet(edit_);
        edit_->setText(value);
    }
    RaiseChange();
}

char32_t TEdit::FilterTyped(char32_t typed) {
    if (!OnKeyPress) return typed;
    char32_t key = typed;
    // Has to live across the handler call, so that what the handler sets counts as part of this
    // key press.
    const accessibility::UserAction action(edit_);
    const bool completed = DispatchEvent([&] { OnKeyPress(this, key); });
    // A handler that turns 97 into 65 makes the field take "A"; one that did not complete drops
    // the character.
    return completed ? key : 0;
}

void TEdit::RaiseChange() {
    if (OnChange) DispatchEvent([this] { OnChange(this); });
}

void TEdit::Place() {
    // The height follows the font: its text height and the border.
    const QFontMetrics metrics(edit_->font());
    edit_->setGeometry(Owner()->Scaled(Left()), Owner()->Scaled(Top()), Owner()->Scaled(Width()),
                       metrics.height() + 8);
}

}  // namespace qzt38::vcl
