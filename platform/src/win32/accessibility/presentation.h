// What a form tells screen readers beyond what its native controls tell of
// themselves: fields named by their labels, buttons described by what their
// press showed, and announcements that move no focus. Names and descriptions
// go through Dynamic Annotation (IAccPropServices), announcements through a
// UI Automation notification where the system has it, and otherwise as
// changes of live regions (WinEvents).
#pragma once

#include <oleacc.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace qzt38::vcl::accessibility {

class Presentation {
  public:
    Presentation();
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // The form's window, which notifications come from.
    void SetForm(HWND form) { form_ = form; }

    // What a screen reader calls `control`; an empty name leaves it the
    // name its window gives. A change is told as a name change.
    void Name(HWND control, const std::wstring& name);
    // What a screen reader tells of `control` after its name; empty for none.
    void Describe(HWND control, const std::wstring& description);

    // Speaks `text` (nothing when empty) without moving the focus: as a
    // notification of the form, or, where the system has none, as a change
    // of each of the controls `changed`, which become polite live regions
    // (a screen reader speaks one when told that it changed, wherever the
    // focus is).
    void Announce(const std::wstring& text, const std::vector<HWND>& changed);
    // Takes an outdated announcement back, without news.
    void Withdraw();

    // Drops everything told of the form's controls, before they go.
    void ForgetAll();

    // What the form has told, as it told it (a screen reader of the system
    // at hand may read more or less of it).
    std::wstring NameOf(HWND control) const;
    std::wstring DescriptionOf(HWND control) const;
    const std::wstring& Announcement() const { return announcement_; }

  private:
    void MarkLive(HWND control);
    void Annotate(HWND control, const MSAAPROPID& property, const std::wstring& text);

    HWND form_ = nullptr;
    IAccPropServices* services_ = nullptr;  // none where the system has no annotation
    std::map<HWND, std::wstring> names_;
    std::map<HWND, std::wstring> descriptions_;
    std::vector<HWND> live_;
    std::wstring announcement_;
};

}  // namespace qzt38::vcl::accessibility
