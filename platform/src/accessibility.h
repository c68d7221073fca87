// How the layer presents a form to screen readers: the window as a frame
// named by its caption, each edit field and memo named by the label before it
// in the design, and the captions a button press sets spoken as the outcome
// of the press. The form calls in here; nothing here changes what is shown.
#pragma once

#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vcl {
class TControl;
}

namespace vcl::accessibility {

// Gives the form's window and controls the layer's accessible interfaces,
// pairing each edit field or memo with its label. `controls` are in design
// order. Called once the controls are built, before the form is shown.
void PresentForm(QWidget* window, const std::vector<std::unique_ptr<TControl>>& controls);

// For the duration of a button's click handler: the captions of labels set
// meanwhile become the button's accessible description when it ends, and are
// announced through the form's announcer (a notification that is never
// shown), so that a screen reader speaks the outcome of the press without
// the focus moving.
class ButtonPress {
  public:
    explicit ButtonPress(QAbstractButton* button);
    ~ButtonPress();
    ButtonPress(const ButtonPress&) = delete;
    ButtonPress& operator=(const ButtonPress&) = delete;
};

// A label's caption was set (`changed` when it differs from before). Outside
// a button press, a caption is no news: it is not announced, and a button
// that carried the label's earlier caption drops it.
void CaptionSet(QLabel* label, bool changed);

}  // namespace vcl::accessibility
