/*
 * Collects what handlers set during a user action and turns it into one announcement and a button
 * description. UserAction's constructor pushes a press on its window's registry, CaptionSet and
 * TextSet add outcomes to the innermost press, and the destructor pops it and speaks the outcomes
 * joined by line breaks. Which button carries which label outlives the press, so a caption set
 * later outside an action can be taken off the button again.
 */
#include "accessibility/press_outcome.h"

#include <QAccessible>
#include <algorithm>

#include "accessibility/announcer.h"
#include "qt_bridge.h"
#include "window/form_window.h"

namespace qzt38::vcl::accessibility {
namespace {

PressRegistry* RegistryOf(QWidget* inWindow) {
    TForm::Native* window = FormWindowHolding(inWindow);
    return window != nullptr ? &window->presses : nullptr;
}

}  // namespace

void PressRegistry::ForgetDeleted() {
    std::erase_if(carried_, [](const Carried& c) { return c.label.isNull() || c.button.isNull(); });
}

void PressRegistry::Describe(QAbstractButton* button) const {
    QStringList captions;
    for (const Carried& carried : carried_) {
        if (carried.button == button && carried.label) captions.append(carried.label->text());
    }
    const QString description = captions.join(QLatin1Char('\n'));
    // Setting the description only when it differs avoids news of a change that did not happen.
    if (button->accessibleDescription() != description) button->setAccessibleDescription(description);
}

// Call ForgetDeleted first: the buttons returned are described through plain pointers, so none may
// be null. A null `keeper` then takes the label off every button.
std::vector<QAbstractButton*> PressRegistry::Uncarry(QLabel* label, const QAbstractButton* keeper) {
    std::vector<QAbstractButton*> losers;
    std::erase_if(carried_, [&](const Carried& c) {
        if (c.label != label || c.button == keeper) return false;
        losers.push_back(c.button);
        return true;
    });
    return losers;
}

void PressRegistry::Begin(QWidget* origin, QAbstractButton* button) {
    presses_.push_back({origin, button, {}});
}

void PressRegistry::End() {
    const Press press = std::move(presses_.back());
    presses_.pop_back();
    ForgetDeleted();
    // With its origin deleted or nothing set, the action leaves the last announcement and the
    // descriptions as they were.
    if (press.origin.isNull() || press.outcomes.empty()) return;
    std::vector<QAbstractButton*> losers;
    QStringList outcome;
    bool labelled = false;
    for (const Outcome& item : press.outcomes) {
        if (const QString* text = std::get_if<QString>(&item)) {
            outcome.append(*text);
            continue;
        }
        const QPointer<QLabel>& label = std::get<QPointer<QLabel>>(item);
        if (label.isNull()) continue;
        // The caption is read now, not when it was set: a label set to "Working" and then "Done"
        // is spoken once, as "Done". A field's text was fixed when set, so two settings are spoken
        // as two lines.
        outcome.append(label->text());
        if (press.button.isNull()) continue;
        labelled = true;
        const auto lost = Uncarry(label, press.button);
        losers.insert(losers.end(), lost.begin(), lost.end());
        const bool carried = std::any_of(carried_.begin(), carried_.end(), [&](const Carried& c) {
            return c.label == label && c.button == press.button;
        });
        if (!carried) carried_.push_back({label, press.button});
    }
    // Described only after the loop, when the carried list is final. The pressed button also keeps
    // captions from its earlier presses until another button's press or a setting outside an
    // action takes them.
    for (QAbstractButton* loser : losers) Describe(loser);
    if (labelled) Describe(press.button);
    announcer_.Announce(outcome.join(QLatin1Char('\n')));
}

void PressRegistry::CaptionSet(QLabel* label) {
    if (!presses_.empty()) {
        auto& outcomes = presses_.back().outcomes;
        const bool known = std::any_of(outcomes.begin(), outcomes.end(), [&](const Outcome& item) {
            const auto* set = std::get_if<QPointer<QLabel>>(&item);
            return set != nullptr && *set == label;
        });
        if (!known) outcomes.emplace_back(QPointer<QLabel>(label));
        return;
    }
    ForgetDeleted();
    const auto losers = Uncarry(label, nullptr);
    for (QAbstractButton* loser : losers) Describe(loser);
    // The announcement is withdrawn only if a button carried this label; a label no press had set
    // leaves it alone.
    if (!losers.empty()) announcer_.Withdraw();
}

void PressRegistry::TextSet(const QString& text) {
    if (!presses_.empty()) presses_.back().outcomes.emplace_back(AnnouncedText(text));
}

UserAction::UserAction(QWidget* origin, QAbstractButton* button) {
    if (PressRegistry* registry = RegistryOf(origin)) {
        // The window is kept rather than the origin, so that End still matches Begin when a
        // handler deletes the origin but not the window.
        window_ = origin->window();
        registry->Begin(origin, button);
    }
}

UserAction::~UserAction() {
    // A window closed and deleted by the action's handlers took its registry.
    if (PressRegistry* registry = RegistryOf(window_)) registry->End();
}

void CaptionSet(QLabel* label, bool changed) {
    // Recorded even when unchanged, so that an action giving the same result twice is spoken
    // twice.
    if (PressRegistry* registry = RegistryOf(label)) registry->CaptionSet(label);
    if (!changed) return;
    // The field the label names is renamed with it.
    QAccessibleInterface* presented = QAccessible::queryAccessibleInterface(label);
    if (presented == nullptr) return;
    for (const auto& [field, relation] : presented->relations(QAccessible::Labelled)) {
        QAccessibleEvent event(field, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TextSet(QWidget* field, const QString& text) {
    if (PressRegistry* registry = RegistryOf(field)) registry->TextSet(text);
}

QString AnnouncedText(const QString& text) {
    // The fields' texts are layer strings, one byte a character.
    return qt::ToQString(AnnouncedText(qt::FromQString(text)));
}

}  // namespace qzt38::vcl::accessibility
