// The controls of a form: label, single-line edit field, push button and memo.
// Positions and sizes are in design pixels; the form scales them to the font
// and screen actually in use.
#pragma once

#include <memory>
#include <vector>

#include "vcl/types.h"

class QWidget;

namespace vcl {

class TForm;

class TFont : public TObject {
  public:
    explicit TFont(std::function<void()> changed);

    // Setting the colour it already has does nothing.
    TProperty<TColor> Color;

  private:
    TColor color_ = clWindowText;
    std::function<void()> changed_;
};

class TControl : public TObject {
  public:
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

    TFont* const Font;

    // The toolkit widget under this control, for the layer and its tests.
    QWidget* Widget() const { return widget_; }

  protected:
    TControl(TForm* Owner, String Name, QWidget* widget);
    TForm* Owner() const { return owner_; }
    // Called when the font's colour or the scale changes.
    virtual void ApplyFont();
    // Places the widget from the design bounds and the owner's scale.
    virtual void Place();

  private:
    friend class TForm;
    TForm* owner_;
    String name_;
    QWidget* widget_;
    std::unique_ptr<TFont> font_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int tabOrder_ = -1;
};

class TLabel : public TControl {
  public:
    TLabel(TForm* Owner, String Name);

    TProperty<String> Caption;
    // Background colour; a label is opaque in it.
    TProperty<TColor> Color;
    // When true the label sizes itself to its caption on one line.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool AutoSize);
    void SetAlignment(TAlignment Alignment);

  private:
    void ApplyFont() override;
    void Place() override;
    void ApplyColor();
    bool autoSize_ = true;
    TColor color_ = clBtnFace;
};

class TEdit : public TControl {
  public:
    TEdit(TForm* Owner, String Name);

    // The UTF-8 bytes of the field's text. Setting an equal text does nothing;
    // a different one raises OnChange once, before the setter returns.
    TProperty<String> Text;
    // Every change of the text: typing, deleting, pasting, cutting, undo, or Text.
    TNotifyEvent OnChange;
    // Every typed character, before the field handles it.
    TKeyPressEvent OnKeyPress;

  private:
    class Native;
    void Place() override;
    void RaiseChange();
    Native* edit_;
};

class TButton : public TControl {
  public:
    TButton(TForm* Owner, String Name);

    TProperty<String> Caption;
    // A mouse click, Space, or Enter while the button has the focus.
    TNotifyEvent OnClick;

  private:
    class Native;
};

class TMemo : public TControl {
  public:
    TMemo(TForm* Owner, String Name);

    TProperty<std::vector<String>> Lines;
    void SetReadOnly(bool ReadOnly);

  private:
    class Native;
    Native* memo_;
};

}  // namespace vcl
