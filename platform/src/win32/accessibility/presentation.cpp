/*
 * Sets names, descriptions and live settings on windows through the annotation service and sends
 * the WinEvents that tell of the changes. What was told is remembered for each window, which keeps
 * repeated calls silent and lets ForgetAll find the windows to clear. Without the service the
 * texts are still remembered and the events still sent. The constructor gets the service through
 * COM, which has to be initialised on the thread by then.
 */
#include "win32/accessibility/presentation.h"

#include <algorithm>

#include "win32/accessibility/notification.h"

namespace qzt38::vcl::accessibility {
namespace {

// The identifiers of the annotation service and of the properties set
// through it, as oleacc.h declares them (its import library lacks them).
constexpr CLSID kAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr MSAAPROPID kName = {0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr MSAAPROPID kDescription = {
    0x4d48dfe4, 0xbd3f, 0x491f, {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};
// UI Automation's LiveSetting property, and its value Polite.
constexpr MSAAPROPID kLiveSetting = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

// An unknown control reads as empty, so giving an empty text to a control that never had one
// counts as no change and sends no event.
std::wstring Find(const std::map<HWND, std::wstring>& told, HWND control) {
    const auto found = told.find(control);
    return found != told.end() ? found->second : std::wstring();
}

}  // namespace

Presentation::Presentation() {
    void* services = nullptr;
    // On failure `services_` stays null, which each later use tests for.
    if (SUCCEEDED(
            CoCreateInstance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices, &services)))
        services_ = static_cast<IAccPropServices*>(services);
}

Presentation::~Presentation() {
    // The annotations are cleared through the service, so this has to come before its release.
    ForgetAll();
    if (services_ != nullptr) services_->Release();
}

void Presentation::Annotate(HWND control, const MSAAPROPID& property, const std::wstring& text) {
    if (services_ == nullptr) return;
    // An empty text removes the property instead of setting an empty string, so that the window's
    // own value shows again.
    if (text.empty()) {
        MSAAPROPID properties[] = {property};
        services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties, 1);
        return;
    }
    services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property,
                              text.c_str());
}

void Presentation::Name(HWND control, const std::wstring& name) {
    if (Find(names_, control) == name) return;
    names_[control] = name;
    Annotate(control, kName, name);
    // The event comes last: a screen reader that asks for the name on hearing it gets the new one.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

void Presentation::Describe(HWND control, const std::wstring& description) {
    if (Find(descriptions_, control) == description) return;
    descriptions_[control] = description;
    Annotate(control, kDescription, description);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

void Presentation::MarkLive(HWND control) {
    // A control enters `live_` once, however many announcements it takes part in.
    if (std::find(live_.begin(), live_.end(), control) != live_.end()) return;
    live_.push_back(control);
    if (services_ == nullptr) return;
    VARIANT polite;
    VariantInit(&polite);
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    services_->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSetting, polite);
}

void Presentation::Announce(const std::wstring& text, const std::vector<HWND>& changed) {
    if (text.empty()) return;
    announcement_ = text;
    // Without a form, or when the notification fails, the live regions take over; if `changed` is
    // empty too, nothing is spoken, though the text is kept for Announcement().
    if (form_ != nullptr && RaiseNotification(form_, text)) return;
    for (HWND control : changed) {
        MarkLive(control);
        NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
    }
}

void Presentation::Withdraw() {
    announcement_.clear();
}

void Presentation::ForgetAll() {
    if (services_ != nullptr) {
        MSAAPROPID properties[] = {kName, kDescription, kLiveSetting};
        // A control with both a name and a description is listed more than once, and clearing it
        // again changes nothing. Controls whose text has become empty are still in the maps and
        // are cleared as well.
        std::vector<HWND> annotated = live_;
        for (const auto& [control, name] : names_) annotated.push_back(control);
        for (const auto& [control, description] : descriptions_) annotated.push_back(control);
        for (HWND control : annotated)
            services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties, 3);
    }
    // No events are sent for this. Afterwards the same name given to the same window counts as a
    // change again.
    names_.clear();
    descriptions_.clear();
    live_.clear();
}

std::wstring Presentation::NameOf(HWND control) const {
    return Find(names_, control);
}

std::wstring Presentation::DescriptionOf(HWND control) const {
    return Find(descriptions_, control);
}

}  // namespace qzt38::vcl::accessibility
