// What a button press tells a screen reader: the captions of the labels its
// click handler set, announced when the press ends and kept as the button's
// description while the labels show them.
#pragma once

class QAbstractButton;
class QLabel;

namespace vcl::accessibility {

// For the duration of a button's click handler: the captions of labels set
// meanwhile are announced through the form's announcer (a notification that
// is never shown) when it ends, and become the button's accessible
// description, so that a screen reader speaks the outcome of the press
// without the focus moving, and tells it again when the focus comes back.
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
