#include "press_outcome.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "announcer.h"

namespace vcl::accessibility {
namespace {

struct Press {
    QPointer<QAbstractButton> button;
    std::vector<QPointer<QLabel>> labels;  // in the order first set
};
// The button presses being handled, the innermost last.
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

ButtonPress::ButtonPress(QAbstractButton* button) {
    Presses().push_back({button, {}});
}

ButtonPress::~ButtonPress() {
    const Press press = std::move(Presses().back());
    Presses().pop_back();
    ForgetDeleted();
    if (press.button.isNull() || press.labels.empty()) return;
    std::vector<QAbstractButton*> losers;
    QStringList outcome;
    for (const QPointer<QLabel>& label : press.labels) {
        if (label.isNull()) continue;
        outcome.append(label->text());
        const auto lost = Uncarry(label, press.button);
        losers.insert(losers.end(), lost.begin(), lost.end());
        const bool carried =
            std::any_of(CarriedCaptions().begin(), CarriedCaptions().end(),
                        [&](const Carried& c) { return c.label == label && c.button == press.button; });
        if (!carried) CarriedCaptions().push_back({label, press.button});
    }
    for (QAbstractButton* loser : losers) Describe(loser);
    Describe(press.button);
    Announce(press.button, outcome.join(QLatin1Char('\n')));
}

void CaptionSet(QLabel* label, bool changed) {
    if (!Presses().empty()) {
        auto& labels = Presses().back().labels;
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.emplace_back(label);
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

}  // namespace vcl::accessibility
