// The form, the application object and the message boxes.
#pragma once

#include <memory>
#include <vector>

#include "qzt38/vcl/controls.h"
#include "qzt38/vcl/design.h"

namespace qzt38::vcl {

class TApplication;

class TForm : public TObject {
  public:
    // The toolkit's side of the form: its window on the desktop.
    class Native;

    explicit TForm(TApplication* Owner);
    ~TForm() override;

    // The window's title.
    String Caption() const;
    void SetCaption(const String& Caption);
    TNotifyEvent OnCreate;

    // The factor by which design pixels are scaled: at least 1, and enough
    // that the font's text height and every fixed-size caption fit.
    double ScaleFactor() const { return scale_; }
    int Scaled(int designPixels) const;
    // The toolkit font of the form and its controls.
    const TFontDesign& FontDesign() const { return font_; }
    // The form's colour, which controls without a colour of their own take.
    TColor FormColor() const { return color_; }
    // The design font's text height at 96 pixels per inch.
    int DesignTextHeight() const { return designTextHeight_; }
    // The native side, for the back end and its tests.
    Native& NativeWindow() const { return *window_; }

    // Builds the controls from `design`, binds their events to `form`'s
    // methods, then runs OnCreate. Called by TApplication::CreateForm.
    template <class TFormClass>
    void Build(TFormClass& form, const TFormDesign<TFormClass>& design);

  protected:
    template <class TFormClass, class TRecord>
    friend void BuildControl(TForm& owner, TFormClass& form, const TRecord& record);
    template <class TControlClass>
    TControlClass* Add(const String& name) {
        auto control = std::make_unique<TControlClass>(this, name);
        TControlClass* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }

  private:
    friend class TApplication;
    void ApplyFormSettings(const String& caption, int left, int top, int width, int height, TColor color,
                           const TFontDesign& font, int designTextHeight);
    // Keeps the form's designed settings, which both back ends lay out from.
    void KeepDesign(int left, int top, int width, int height, TColor color, const TFontDesign& font,
                    int designTextHeight);
    void FinishBuild();  // scale, tab order, then OnCreate
    // Looks up the system colours of the form and its controls again.
    void ApplySchemeColours();
    void RaiseCreate();

    TApplication* owner_;
    std::unique_ptr<Native> window_;
    std::vector<std::unique_ptr<TControl>> controls_;
    TFontDesign font_;
    TColor color_ = clBtnFace;
    int designTextHeight_ = 13;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    double scale_ = 1.0;
    double dpiScale_ = 1.0;
};

class TApplication : public TObject {
  public:
    // `Title` is the executable's name, as the platform forms it.
    explicit TApplication(String Title);
    ~TApplication() override;

    const String& Title() const { return title_; }
    TForm* MainForm() const { return mainForm_; }

    void Initialize();

    // Creates a form owned by the application, stores it in `Reference`,
    // builds it from its design and runs its OnCreate. The first form
    // created becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& Reference) {
        auto form = std::make_unique<TFormClass>(this);
        Reference = form.get();
        TFormClass* raw = form.get();
        forms_.push_back(std::move(form));
        if (mainForm_ == nullptr) mainForm_ = raw;
        raw->Build(*raw, TFormClass::Design());
    }

    // Shows the main form and runs the message loop until the quit request.
    void Run();
    // Posts the quit request and returns at once.
    void Terminate();

    // Shows the error that escaped an event handler in the error message box.
    void ShowException(const String& Message);

    // Destroys every form: the application's shutdown, usable by tests.
    void DestroyForms();

  private:
    String title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
};

// The one application object, created by the platform before the program's
// main block runs (see startup.h).
extern TApplication* Application;

// Runs an event handler. An error that escapes the outermost handler is shown
// in the error message box and the program goes on; handlers run from inside
// it let their errors pass outward, so the outer handler stops too. Returns
// false when the handler was stopped by an error.
bool DispatchEvent(const std::function<void()>& handler);

// The simple message box: the text, the application title as caption, no
// icon, one OK button. Waits until the user closes it.
void ShowMessage(const String& Msg);

enum class TMessageBoxKind { kMessage, kError };
using TMessageBoxPresenter =
    std::function<void(TMessageBoxKind kind, const String& caption, const String& text)>;
// Replaces how message boxes are shown (tests record them instead of
// blocking); an empty presenter restores the real boxes.
TMessageBoxPresenter SetMessageBoxPresenter(TMessageBoxPresenter presenter);

template <class TFormClass, class TRecord>
void BuildControl(TForm& owner, TFormClass& form, const TRecord& record) {
    auto* control = owner.Add<typename TRecord::Control>(record.Name);
    form.*record.Field = control;
    control->Apply(form, record);
}

template <class TFormClass>
void TForm::Build(TFormClass& form, const TFormDesign<TFormClass>& design) {
    ApplyFormSettings(design.Caption, design.Left, design.Top, design.Width, design.Height, design.Color,
                      design.Font, design.DesignTextHeight);
    for (const TControlDesign<TFormClass>& control : design.Controls) control.Build(*this, form);
    OnCreate = BindEvent(form, design.OnCreate);
    FinishBuild();
}

}  // namespace qzt38::vcl
