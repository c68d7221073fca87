// What every control of a form has: a name, design-pixel bounds, a place in
// the tab order, a font, and its native side, which the back end alone
// defines. Positions and sizes are in design pixels; the form scales them to
// the font and screen actually in use.
#pragma once

#include <memory>

#include "qzt38/vcl/types.h"

namespace qzt38::vcl {

class TForm;

class TFont : public TObject {
  public:
    explicit TFont(std::function<void()> changed);

    TColor Color() const { return color_; }
    // Setting the colour it already has does nothing.
    void SetColor(TColor Color);

  private:
    TColor color_ = clWindowText;
    std::function<void()> changed_;
};

class TControl : public TObject {
  public:
    // The toolkit's side of the control: what shows it on the screen.
    class Native;

    ~TControl() override;

    const String& Name() const { return name_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int TabOrder() const { return tabOrder_; }

    // Design-pixel bounds; the form places the control at its scale.
    void SetBounds(int Left, int Top, int Width, int Height);
    void SetTabOrder(int TabOrder) { tabOrder_ = TabOrder; }
    // What a screen reader calls the control where no label names it.
    void SetAccessibleName(const String& Name);

    TFont* Font() const { return font_.get(); }

    // The native side, for the back end and its tests.
    Native& NativeControl() const { return *native_; }

    // What the layer's screen-reader presentation asks of each kind of
    // control. A label names the first field after it in the design, unless
    // another label or field comes first; other controls do not count.
    enum class TLabelling { kNone, kNamesAField, kNamedByALabel };
    virtual TLabelling Labelling() const { return TLabelling::kNone; }

  protected:
    TControl(TForm* Owner, String Name, std::unique_ptr<Native> native);
    TForm* Owner() const { return owner_; }
    // Called when the scale changes.
    virtual void ApplyFont();
    // Called when the font's colour changes, and when the desktop's colour
    // scheme does: system colours are looked up again each time.
    virtual void ApplyColours();
    // The colour behind the control's text.
    virtual TColor Background() const { return clBtnFace; }
    // Places the widget from the design bounds and the owner's scale.
    virtual void Place();
    // The width, in the form's font, that a caption of fixed size needs; the
    // form grows its scale until every control's fits. 0: nothing to fit.
    virtual int FixedCaptionWidth() const { return 0; }

    // The settings that every design record has.
    template <class TRecord>
    void ApplyCommonDesign(const TRecord& design) {
        SetBounds(design.Left, design.Top, design.Width, design.Height);
        if (design.FontColor) font_->SetColor(*design.FontColor);
    }

  private:
    friend class TForm;
    std::unique_ptr<TFont> font_;
    TForm* owner_;
    String name_;
    std::unique_ptr<Native> native_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int tabOrder_ = -1;
};

}  // namespace qzt38::vcl
