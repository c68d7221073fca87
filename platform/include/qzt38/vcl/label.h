// A label: one line of caption, sized to it unless AutoSize is off.
#pragma once

#include <optional>

#include "qzt38/vcl/control.h"
#include "qzt38/vcl/design.h"

namespace qzt38::vcl {

class TLabel;

template <class TFormClass>
struct TLabelDesign {
    using Control = TLabel;
    TLabel* TFormClass::*Field = nullptr;
    String Name{};
    int Left = 0, Top = 0, Width = 0, Height = 0;
    String Caption{};
    bool AutoSize = true;
    TAlignment Alignment = taLeftJustify;
    std::optional<TColor> Color{};      // set: ParentColor is False
    std::optional<TColor> FontColor{};  // set: ParentFont is False, the form's font in this colour
};

class TLabel : public TControl {
  public:
    TLabel(TForm* Owner, String Name);

    String Caption() const;
    void SetCaption(const String& Caption);
    // Background colour; a label is opaque in it.
    TColor Color() const { return color_; }
    void SetColor(TColor Color);
    // When true the label sizes itself to its caption on one line.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool AutoSize);
    void SetAlignment(TAlignment Alignment);

    template <class TFormClass>
    void Apply(TFormClass& /*form*/, const TLabelDesign<TFormClass>& design) {
        ApplyCommonDesign(design);
        SetAutoSize(design.AutoSize);
        SetAlignment(design.Alignment);
        SetColorOrParent(design.Color);
        SetCaption(design.Caption);
    }

  private:
    class Native;
    TLabelling Labelling() const override { return TLabelling::kNamesAField; }
    void ApplyFont() override;
    void ApplyColours() override;
    TColor Background() const override { return color_; }
    void Place() override;
    int FixedCaptionWidth() const override;
    // Unset: the form's colour.
    void SetColorOrParent(std::optional<TColor> color);
    Native* label_;
    bool autoSize_ = true;
    TColor color_ = clBtnFace;
};

}  // namespace qzt38::vcl
