// What a user's action tells a screen reader: the captions of the labels and
// the texts of the announcing fields that its handlers set, announced when
// the action ends; a button keeps the captions as its description while the
// labels show them.
#pragma once

#include <windows.h>

#include <string>
#include <variant>
#include <vector>

#include "qzt38/vcl/control.h"

namespace qzt38::vcl::accessibility {

class Presentation;

// For the duration of the handlers of one user action on `origin` (a click
// of a button, a key a field's handler takes): what they set is announced
// through the form's presentation when the action ends, so that a screen
// reader speaks the outcome without the focus moving. For a button press
// the label captions also become the button's description, which a screen
// reader tells again when the focus comes back. Nothing is recorded for an
// origin outside a form.
class UserAction {
  public:
    explicit UserAction(HWND origin, HWND button = nullptr);
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

  private:
    HWND form_ = nullptr;  // the form window, which owns the registry
};

// A label's caption was set (`changed` when it differs from before). Outside
// a user action, a caption is no news: it is not announced, and a button
// that carried the label's earlier caption drops it.
void CaptionSet(const TControl& label, bool changed);

// The text of the announcing field `field` was set, changed or not:
// announced when set inside a user action, nothing outside one.
void TextSet(const TControl& field, const String& text);

// What one form records of its user actions: the actions being handled, and
// which button's description carries which label's caption.
class PressRegistry {
  public:
    explicit PressRegistry(Presentation& presentation) : presentation_(presentation) {}

    void Begin(HWND origin, HWND button);
    // Ends the innermost action: announces what it set and describes its
    // button by the captions.
    void End();
    void CaptionSet(HWND label);
    void TextSet(HWND field, const std::wstring& text);

  private:
    // What an action set: a label (its caption when the action ends), or a
    // field's text as announced, with the field.
    struct Text {
        HWND field;
        std::wstring text;
    };
    using Outcome = std::variant<HWND, Text>;
    struct Press {
        HWND origin;
        HWND button;                    // none for a key
        std::vector<Outcome> outcomes;  // labels in the order first set
    };
    struct Carried {
        HWND label;
        HWND button;
    };

    void ForgetDestroyed();
    // Sets the button's description to the captions it carries.
    void Describe(HWND button) const;
    // Takes the label's caption off every button but `keeper`; returns the
    // buttons that lost it.
    std::vector<HWND> Uncarry(HWND label, HWND keeper);

    Presentation& presentation_;
    std::vector<Press> presses_;  // the innermost last
    std::vector<Carried> carried_;
};

}  // namespace qzt38::vcl::accessibility
