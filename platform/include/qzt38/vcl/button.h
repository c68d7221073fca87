// A push button.
#pragma once

#include <optional>

#include "qzt38/vcl/control.h"
#include "qzt38/vcl/design.h"

namespace qzt38::vcl {

class TButton;

template <class TFormClass>
struct TButtonDesign {
    using Control = TButton;
    TButton* TFormClass::*Field = nullptr;
    String Name{};
    int Left = 0, Top = 0, Width = 0, Height = 0;
    String Caption{};
    int TabOrder = -1;                  // -1: takes no focus in the tab order
    std::optional<TColor> FontColor{};  // set: ParentFont is False, the form's font in this colour
    void (TFormClass::*OnClick)(TObject* Sender) = nullptr;
};

class TButton : public TControl {
  public:
    TButton(TForm* Owner, String Name);

    String Caption() const;
    void SetCaption(const String& Caption);
    // A mouse click, Space, or Enter while the button has the focus.
    TNotifyEvent OnClick;

    template <class TFormClass>
    void Apply(TFormClass& form, const TButtonDesign<TFormClass>& design) {
        ApplyCommonDesign(design);
        SetTabOrder(design.TabOrder);
        SetCaption(design.Caption);
        OnClick = BindEvent(form, design.OnClick);
    }

  private:
    class Native;
    int FixedCaptionWidth() const override;
    Native* button_;
};

}  // namespace qzt38::vcl
