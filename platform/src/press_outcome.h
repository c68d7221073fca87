// What a user's action tells a screen reader: the captions of the labels and
// the texts of the announcing fields that its handlers set, announced when
// the action ends; a button keeps the captions as its description while the
// labels show them.
#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vcl::accessibility {

// The longest field text announced whole, in characters; a longer one is
// cut there, and the announcement says so and how long the text is.
inline constexpr int kAnnouncedTextLength = 200;

// For the duration of the handlers of one user action in `origin`'s window
// (a click of a button, a key a field's handler takes): what they set is
// announced through the form's announcer (a notification that is never
// shown) when the action ends, so that a screen reader speaks the outcome
// without the focus moving. For a button press the label captions also
// become the button's accessible description, which a screen reader tells
// again when the focus comes back.
class UserAction {
  public:
    explicit UserAction(QWidget* origin, QAbstractButton* button = nullptr);
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;
};

// A label's caption was set (`changed` when it differs from before). Outside
// a user action, a caption is no news: it is not announced, and a button
// that carried the label's earlier caption drops it.
void CaptionSet(QLabel* label, bool changed);

// An announcing field's text was set, changed or not: announced when set
// inside a user action, nothing outside one.
void TextSet(const QString& text);

// What is announced of a field's text: the text, or its first
// kAnnouncedTextLength characters and a note that it was cut.
QString AnnouncedText(const QString& text);

}  // namespace vcl::accessibility
