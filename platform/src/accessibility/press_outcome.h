// What a user's action tells a screen reader: the captions of the labels and
// the texts of the announcing fields that its handlers set, announced when
// the action ends; a button keeps the captions as its description while the
// labels show them.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <variant>
#include <vector>

#include "accessibility/announced_text.h"

namespace qzt38::vcl::accessibility {

class Announcer;

// For the duration of the handlers of one user action in `origin`'s window
// (a click of a button, a key a field's handler takes): what they set is
// announced through the form's announcer (a notification that is never
// shown) when the action ends, so that a screen reader speaks the outcome
// without the focus moving. For a button press the label captions also
// become the button's accessible description, which a screen reader tells
// again when the focus comes back.
// Nothing is recorded for an origin outside a form window.
class UserAction {
  public:
    explicit UserAction(QWidget* origin, QAbstractButton* button = nullptr);
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

  private:
    QPointer<QWidget> window_;  // the form window, which owns the registry
};

// A label's caption was set (`changed` when it differs from before). Outside
// a user action, a caption is no news: it is not announced, and a button
// that carried the label's earlier caption drops it.
void CaptionSet(QLabel* label, bool changed);

// The text of the announcing field `field` was set, changed or not:
// announced when set inside a user action, nothing outside one.
void TextSet(QWidget* field, const QString& text);

// What one form window records of its user actions: the actions being
// handled, and which button's description carries which label's caption.
class PressRegistry {
  public:
    // Outcomes are spoken through `announcer`, the same window's.
    explicit PressRegistry(const Announcer& announcer) : announcer_(announcer) {}

    void Begin(QWidget* origin, QAbstractButton* button);
    // Ends the innermost action: announces what it set and describes its
    // button by the captions.
    void End();
    void CaptionSet(QLabel* label);
    void TextSet(const QString& text);

  private:
    // What an action set: a label (its caption when the action ends), or a
    // field's text as announced.
    using Outcome = std::variant<QPointer<QLabel>, QString>;
    struct Press {
        QPointer<QWidget> origin;
        QPointer<QAbstractButton> button;  // none for a key
        std::vector<Outcome> outcomes;     // labels in the order first set
    };
    struct Carried {
        QPointer<QLabel> label;
        QPointer<QAbstractButton> button;
    };

    void ForgetDeleted();
    // Sets the button's description to the captions it carries: what a
    // screen reader tells of the button when the focus comes to it.
    void Describe(QAbstractButton* button) const;
    // Takes the label's caption off every button but `keeper`; returns the
    // buttons that lost it.
    std::vector<QAbstractButton*> Uncarry(QLabel* label, const QAbstractButton* keeper);

    const Announcer& announcer_;
    std::vector<Press> presses_;  // the innermost last
    std::vector<Carried> carried_;
};

// What is announced of a field's text (a layer string's): the text, or its
// first kAnnouncedTextLength characters and a note that it was cut.
QString AnnouncedText(const QString& text);

}  // namespace qzt38::vcl::accessibility
