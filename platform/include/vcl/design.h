// The stored design of a form: its own settings and a table of its controls,
// each with its settings, tab order and event bindings to the form's methods.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "vcl/controls.h"

namespace vcl {

struct TFontDesign {
    String Name{};
    int Height = -11;  // negative: the character height in pixels
    TColor Color = clWindowText;
};

template <class TFormClass>
struct TControlDesign {
    // The form's field that receives the control; its type gives the kind.
    std::variant<TLabel * TFormClass::*, TEdit * TFormClass::*, TButton * TFormClass::*,
                 TMemo * TFormClass::*>
        Field;
    String Name{};
    int Left = 0, Top = 0, Width = 0, Height = 0;
    String Caption{};             // a label's or button's caption, an edit field's text
    std::vector<String> Lines{};  // a memo's lines
    int TabOrder = -1;            // -1: takes no focus in the tab order
    bool ReadOnly = false;
    bool AutoSize = true;
    TAlignment Alignment = taLeftJustify;
    std::optional<TColor> Color{};      // set: ParentColor is False
    std::optional<TColor> FontColor{};  // set: ParentFont is False, the form's font in this colour
    String AccessibleName{};            // what a screen reader calls it where no label names it
    void (TFormClass::*OnChange)(TObject* Sender) = nullptr;
    void (TFormClass::*OnKeyPress)(TObject* Sender, char32_t& Key) = nullptr;
    void (TFormClass::*OnClick)(TObject* Sender) = nullptr;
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

}  // namespace vcl
