// A single-line edit field.
#pragma once

#include <optional>

#include "qzt38/vcl/control.h"
#include "qzt38/vcl/design.h"

namespace qzt38::vcl {

class TEdit;

template <class TFormClass>
struct TEditDesign {
    using Control = TEdit;
    TEdit* TFormClass::*Field = nullptr;
    String Name{};
    int Left = 0, Top = 0, Width = 0, Height = 0;
    String Text{};
    int TabOrder = -1;                  // -1: takes no focus in the tab order
    std::optional<TColor> FontColor{};  // set: ParentFont is False, the form's font in this colour
    void (TFormClass::*OnChange)(TObject* Sender) = nullptr;
    void (TFormClass::*OnKeyPress)(TObject* Sender, char32_t& Key) = nullptr;
    // Set: a text set while a user's click or key is handled is announced to
    // screen readers, as a button's outcome is (cut when long).
    bool AnnounceText = false;
};

class TEdit : public TControl {
  public:
    TEdit(TForm* Owner, String Name);

    // The field's text, one byte a character.
    String Text() const;
    // Setting an equal text does nothing; a different one raises OnChange
    // once, before SetText returns.
    void SetText(const String& Text);
    // Every change of the text: typing, deleting, pasting, cutting, undo, or SetText.
    TNotifyEvent OnChange;
    // Every typed character, before the field handles it.
    TKeyPressEvent OnKeyPress;

    // The design text raises no change event: the events are bound after it.
    template <class TFormClass>
    void Apply(TFormClass& form, const TEditDesign<TFormClass>& design) {
        ApplyCommonDesign(design);
        SetTabOrder(design.TabOrder);
        SetText(design.Text);
        announceText_ = design.AnnounceText;
        OnChange = BindEvent(form, design.OnChange);
        OnKeyPress = BindEvent(form, design.OnKeyPress);
    }

  private:
    class Native;
    TLabelling Labelling() const override { return TLabelling::kNamedByALabel; }
    void Place() override;
    TColor Background() const override { return clWindow; }
    void RaiseChange();
    // Runs OnKeyPress for a typed character; the character the field takes,
    // 0 for none.
    char32_t FilterTyped(char32_t typed);
    Native* edit_;
    bool announceText_ = false;
};

}  // namespace qzt38::vcl
