// The stored design of a form: its own settings and a table of its controls.
// Each control kind has a design record of its own, declared beside the
// control (label.h, edit.h, button.h, memo.h); a record holds only the
// settings that its kind has, so a setting that does not apply to a kind
// does not compile.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "qzt38/vcl/types.h"

namespace qzt38::vcl {

class TForm;

struct TFontDesign {
    String Name{};
    int Height = -11;  // negative: the character height in pixels
    TColor Color = clWindowText;
};

// An event bound to a method of the form; no handler when the method is unset.
template <class TFormClass>
TNotifyEvent BindEvent(TFormClass& form, void (TFormClass::*method)(TObject* Sender)) {
    if (method == nullptr) return {};
    return [&form, method](TObject* Sender) { (form.*method)(Sender); };
}
template <class TFormClass>
TKeyPressEvent BindEvent(TFormClass& form, void (TFormClass::*method)(TObject* Sender, char32_t& Key)) {
    if (method == nullptr) return {};
    return [&form, method](TObject* Sender, char32_t& Key) { (form.*method)(Sender, Key); };
}

// Creates the control that `record` describes on `owner`, stores it in the
// form's field and lets the control apply the record (forms.h).
template <class TFormClass, class TRecord>
void BuildControl(TForm& owner, TFormClass& form, const TRecord& record);

// One entry of a form's control table: the design record of any control kind.
template <class TFormClass>
class TControlDesign {
  public:
    // Implicit, so that one table lists records of every kind. A record names
    // the class of the control it builds as its `Control`.
    template <class TRecord>
    requires requires { typename TRecord::Control; }
    TControlDesign(TRecord record)  // NOLINT(google-explicit-constructor)
        : build_([record = std::move(record)](TForm& owner, TFormClass& form) {
              BuildControl(owner, form, record);
          }) {}

    void Build(TForm& owner, TFormClass& form) const { build_(owner, form); }

  private:
    std::function<void(TForm& owner, TFormClass& form)> build_;
};

template <class TFormClass>
struct TFormDesign {
    String Caption{};
    int Left = 0, Top = 0, Width = 0, Height = 0;  // the frame included
    TColor Color = clBtnFace;
    TFontDesign Font{};
    int DesignTextHeight = 13;  // the design font's text height at 96 pixels per inch
    void (TFormClass::*OnCreate)(TObject* Sender) = nullptr;
    std::vector<TControlDesign<TFormClass>> Controls{};
};

}  // namespace qzt38::vcl
