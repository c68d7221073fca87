// A memo: lines of text, word-wrapped, without scroll bars, each line it
// shows shown whole.
#pragma once

#include <optional>
#include <vector>

#include "qzt38/vcl/control.h"
#include "qzt38/vcl/design.h"

namespace qzt38::vcl {

class TMemo;

template <class TFormClass>
struct TMemoDesign {
    using Control = TMemo;
    TMemo* TFormClass::*Field = nullptr;
    String Name{};
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<String> Lines{};
    int TabOrder = -1;  // -1: takes no focus in the tab order
    bool ReadOnly = false;
    std::optional<TColor> FontColor{};  // set: ParentFont is False, the form's font in this colour
    String AccessibleName{};            // what a screen reader calls it, as no label names it
};

class TMemo : public TControl {
  public:
    TMemo(TForm* Owner, String Name);

    std::vector<String> Lines() const;
    // Setting the lines it already holds does nothing.
    void SetLines(const std::vector<String>& Lines);
    void SetReadOnly(bool ReadOnly);

    template <class TFormClass>
    void Apply(TFormClass& /*form*/, const TMemoDesign<TFormClass>& design) {
        ApplyCommonDesign(design);
        SetTabOrder(design.TabOrder);
        SetReadOnly(design.ReadOnly);
        if (!design.AccessibleName.empty()) SetAccessibleName(design.AccessibleName);
        SetLines(design.Lines);
    }

  private:
    class Native;
    TLabelling Labelling() const override { return TLabelling::kNamedByALabel; }
    TColor Background() const override { return clWindow; }
    void Place() override;
    Native* memo_;
};

}  // namespace qzt38::vcl
