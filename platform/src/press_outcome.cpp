#include "press_outcome.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <variant>
#include <vector>

#include "announcer.h"
#include "code_point_offsets.h"

namespace vcl::accessibility {
namespace {

// What an action set: a label (its caption when the action ends), or a
// field's text as announced.
using Outcome = std::variant<QPointer<QLabel>, QString>;

struct Press {
    QPointer<QWidget> origin;
    QPointer<QAbstractButton> button;  // none for a key
    std::vector<Outcome> outcomes;     // labels in the order first set
};
// The user actions being handled, the innermost last.
std::vector<Press>& Presses() {
    static std::vector<Press> presses;
    return presses;
}

// Which button's description carries which label's caption.
struct Carried {
    QPointer<QLabel> label;
    QPointer<QAbstractButton> button;
};
std::vector<Carried>& CarriedCaptions() {
    static std::vector<Carried> carried;
    return carried;
}

void ForgetDeleted() {
    std::erase_if(CarriedCaptions(), [](const Carried& c) { return c.label.isNull() || c.button.isNull(); });
}

// Sets the button's description to the captions it carries: what a screen
// reader tells of the button when the focus comes to it.
void Describe(QAbstractButton* button) {
    QStringList captions;
    for (const Carried& carried : CarriedCaptions()) {
        if (carried.button == button && carried.label) captions.append(carried.label->text());
    }
    const QString description = captions.join(QLatin1Char('\n'));
    if (button->accessibleDescription() != description) button->setAccessibleDescription(description);
}

// Takes the label's caption off every button but `keeper`; returns the
// buttons that lost it.
std::vector<QAbstractButton*> Uncarry(QLabel* label, const QAbstractButton* keeper) {
    std::vector<QAbstractButton*> losers;
    std::erase_if(CarriedCaptions(), [&](const Carried& c) {
        if (c.label != label || c.button == keeper) return false;
        losers.push_back(c.button);
        return true;
    });
    return losers;
}

}  // namespace

UserAction::UserAction(QWidget* origin, QAbstractButton* button) {
    Presses().push_back({origin, button, {}});
}

UserAction::~UserAction() {
    const Press press = std::move(Presses().back());
    Presses().pop_back();
    ForgetDeleted();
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
        outcome.append(label->text());
        if (press.button.isNull()) continue;
        labelled = true;
        const auto lost = Uncarry(label, press.button);
        losers.insert(losers.end(), lost.begin(), lost.end());
        const bool carried =
            std::any_of(CarriedCaptions().begin(), CarriedCaptions().end(),
                        [&](const Carried& c) { return c.label == label && c.button == press.button; });
        if (!carried) CarriedCaptions().push_back({label, press.button});
    }
    for (QAbstractButton* loser : losers) Describe(loser);
    if (labelled) Describe(press.button);
    Announce(press.origin, outcome.join(QLatin1Char('\n')));
}

void CaptionSet(QLabel* label, bool changed) {
    if (!Presses().empty()) {
        auto& outcomes = Presses().back().outcomes;
        const bool known = std::any_of(outcomes.begin(), outcomes.end(), [&](const Outcome& item) {
            const auto* set = std::get_if<QPointer<QLabel>>(&item);
            return set != nullptr && *set == label;
        });
        if (!known) outcomes.emplace_back(QPointer<QLabel>(label));
    } else {
        ForgetDeleted();
        const auto losers = Uncarry(label, nullptr);
        for (QAbstractButton* loser : losers) Describe(loser);
        if (!losers.empty()) Withdraw(label);
    }
    if (!changed) return;
    // The field the label names is renamed with it.
    QAccessibleInterface* presented = QAccessible::queryAccessibleInterface(label);
    if (presented == nullptr) return;
    for (const auto& [field, relation] : presented->relations(QAccessible::Labelled)) {
        QAccessibleEvent event(field, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TextSet(const QString& text) {
    if (!Presses().empty()) Presses().back().outcomes.emplace_back(AnnouncedText(text));
}

QString AnnouncedText(const QString& text) {
    const CodePointOffsets offsets(text);
    if (offsets.count() <= kAnnouncedTextLength) return text;
    return text.left(offsets.toUnits(kAnnouncedTextLength)) +
           QStringLiteral("\u2026 (cut short: %1 characters in all)").arg(offsets.count());
}

}  // namespace vcl::accessibility
