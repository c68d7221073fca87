/*
 * Gathers what changes while a user action runs and tells it once, when the action ends.
 * UserAction opens a press in the registry of the form that holds its origin and closes it on
 * destruction; in between, CaptionSet and TextSet add outcomes to the innermost press. End then
 * ties the changed labels to the pressed button, describes the buttons by those labels' captions
 * and announces the outcomes together. A label is tied to one button at most, and a caption set
 * outside a press unties it.
 */
#include "win32/accessibility/press_outcome.h"

#include <algorithm>

#include "accessibility/announced_text.h"
#include "win32/accessibility/presentation.h"
#include "win32/form_window.h"
#include "win32/native_control.h"
#include "win32/wide_text.h"

namespace qzt38::vcl::accessibility {
namespace {

PressRegistry* RegistryOf(HWND inForm) {
    TForm::Native* window = TForm::Native::Holding(inForm);
    return window != nullptr ? &window->presses : nullptr;
}

std::wstring Joined(const std::vector<std::wstring>& lines) {
    std::wstring joined;
    for (const std::wstring& line : lines) {
        // Empty lines at the front leave no line break, while later ones do: "", "a" gives "a",
        // but "a", "", "b" keeps a blank line.
        if (!joined.empty()) joined += L'\n';
        joined += line;
    }
    return joined;
}

}  // namespace

void PressRegistry::ForgetDestroyed() {
    std::erase_if(carried_, [](const Carried& c) { return !IsWindow(c.label) || !IsWindow(c.button); });
}

// Reads the captions afresh, in the order the labels were tied. A button with no labels left gets
// an empty description, which removes the one it had. ForgetDestroyed has to run first, so that no
// destroyed label is asked for its text.
void PressRegistry::Describe(HWND button) const {
    std::vector<std::wstring> captions;
    for (const Carried& carried : carried_) {
        if (carried.button == button) captions.push_back(win32::TextOf(carried.label));
    }
    presentation_.Describe(button, Joined(captions));
}

// Returns the buttons that lost the label, since their descriptions are now outdated. A null
// `keeper` unties it from whichever button has it.
std::vector<HWND> PressRegistry::Uncarry(HWND label, HWND keeper) {
    std::vector<HWND> losers;
    std::erase_if(carried_, [&](const Carried& c) {
        if (c.label != label || c.button == keeper) return false;
        losers.push_back(c.button);
        return true;
    });
    return losers;
}

// Presses nest: an action started within another gets its own entry, and its outcomes do not pass
// to the outer one.
void PressRegistry::Begin(HWND origin, HWND button) {
    presses_.push_back({origin, button, {}});
}

void PressRegistry::End() {
    const Press press = std::move(presses_.back());
    presses_.pop_back();
    ForgetDestroyed();
    if (!IsWindow(press.origin) || press.outcomes.empty()) return;
    std::vector<HWND> losers, changed;
    std::vector<std::wstring> outcome;
    bool labelled = false;
    for (const Outcome& item : press.outcomes) {
        if (const Text* text = std::get_if<Text>(&item)) {
            outcome.push_back(text->text);
            changed.push_back(text->field);
            continue;
        }
        const HWND label = std::get<HWND>(item);
        if (!IsWindow(label)) continue;
        // The caption is read now and not when it was set, so a label set several times in a press
        // is told once, with its last caption.
        outcome.push_back(win32::TextOf(label));
        changed.push_back(label);
        // Without a button that still exists the caption is announced but tied to nothing.
        if (!IsWindow(press.button)) continue;
        labelled = true;
        const auto lost = Uncarry(label, press.button);
        losers.insert(losers.end(), lost.begin(), lost.end());
        const bool carried = std::any_of(carried_.begin(), carried_.end(), [&](const Carried& c) {
            return c.label == label && c.button == press.button;
        });
        if (!carried) carried_.push_back({label, press.button});
    }
    // Descriptions wait until all labels have moved. If A carried a label that a press of B has
    // set, A is described without it and B with it.
    for (HWND loser : losers) Describe(loser);
    if (labelled) Describe(press.button);
    presentation_.Announce(Joined(outcome), changed);
}

void PressRegistry::CaptionSet(HWND label) {
    if (!presses_.empty()) {
        auto& outcomes = presses_.back().outcomes;
        const bool known = std::any_of(outcomes.begin(), outcomes.end(), [&](const Outcome& item) {
            const HWND* set = std::get_if<HWND>(&item);
            return set != nullptr && *set == label;
        });
        if (!known) outcomes.emplace_back(label);
        return;
    }
    ForgetDestroyed();
    const auto losers = Uncarry(label, nullptr);
    for (HWND loser : losers) Describe(loser);
    // An announcement is outdated only if the label was tied to a button; other labels leave it
    // standing.
    if (!losers.empty()) presentation_.Withdraw();
}

void PressRegistry::TextSet(HWND field, const std::wstring& text) {
    // Fields keep each text as it was set, so the same field can give several outcomes. Outside a
    // press the text is dropped.
    if (!presses_.empty()) presses_.back().outcomes.emplace_back(Text{field, text});
}

UserAction::UserAction(HWND origin, HWND button) {
    if (PressRegistry* registry = RegistryOf(origin)) {
        // The root window is kept because handlers may destroy `origin` while its form lives on,
        // and the destructor still has to match Begin with End.
        form_ = GetAncestor(origin, GA_ROOT);
        registry->Begin(origin, button);
    }
}

UserAction::~UserAction() {
    // A form destroyed by the action's handlers took its registry.
    if (form_ == nullptr) return;
    if (PressRegistry* registry = RegistryOf(form_)) registry->End();
}

void CaptionSet(const TControl& label, bool changed) {
    const HWND handle = HandleOf(label);
    TForm::Native* window = TForm::Native::Holding(handle);
    if (window == nullptr) return;
    // Told even when the caption is the same as before: setting it again during a press is still
    // an outcome.
    window->presses.CaptionSet(handle);
    // The field the label names is renamed with it.
    if (changed) window->RenameFieldOf(handle);
}

void TextSet(const TControl& field, const String& text) {
    const HWND handle = HandleOf(field);
    if (PressRegistry* registry = RegistryOf(handle))
        registry->TextSet(handle, win32::WideOf(AnnouncedText(text)));
}

}  // namespace qzt38::vcl::accessibility
