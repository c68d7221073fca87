#include "win32/form_window.h"

#include <algorithm>
#include <cmath>

#include "accessibility/label_pairs.h"
#include "win32/native_control.h"
#include "win32/scheme.h"
#include "win32/wide_text.h"
#include "window/frame_fit.h"

namespace qzt38::vcl {
namespace {

constexpr const wchar_t* kFormClass = L"QZT38Form";
constexpr const wchar_t* kFormProperty = L"qzt38.form";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL;
constexpr DWORD kFormExtendedStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

// The program's icon, the resource MAINICON, where it has one.
HICON MainIcon(int sizeMetric) {
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
}

void RegisterFormClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXW form{};
        form.cbSize = sizeof form;
        form.style = CS_HREDRAW | CS_VREDRAW;
        form.lpfnWndProc = procedure;
        form.hInstance = GetModuleHandleW(nullptr);
        form.hIcon = MainIcon(SM_CXICON);
        form.hIconSm = MainIcon(SM_CXSMICON);
        form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        form.lpszClassName = kFormClass;
        return RegisterClassExW(&form) != 0;
    }();
    if (!registered) win32::CannotOpenWindow();
}

int LineStep(const TForm::Native& window) {
    return std::max(1, window.TextHeight());
}

}  // namespace

TForm::Native::Native(TForm* form) : form_(form) {
    RegisterFormClass(Procedure);
    handle_ =
        CreateWindowExW(kFormExtendedStyle, kFormClass, L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr) win32::CannotOpenWindow();
    // From here on the window's messages come to this object.
    SetPropW(handle_, kFormProperty, this);
    presentation.SetForm(handle_);
}

TForm::Native::~Native() {
    presentation.ForgetAll();
    if (handle_ != nullptr) {
        RemovePropW(handle_, kFormProperty);
        DestroyWindow(handle_);
    }
    ForgetBrushes();
    if (font_ != nullptr) DeleteObject(font_);
}

TForm::Native* TForm::Native::Holding(HWND window) {
    const HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
    return root != nullptr ? static_cast<Native*>(GetPropW(root, kFormProperty)) : nullptr;
}

int TForm::Native::TextWidth(const String& text) const {
    const std::wstring wide = win32::WideOf(text);
    HDC dc = GetDC(handle_);
    const HGDIOBJ previous = SelectObject(dc, font_);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(handle_, dc);
    return size.cx;
}

void TForm::Native::UseDpi(UINT dpi) {
    dpi_ = dpi;
    form_->dpiScale_ = std::max(1.0, static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI);
    const TFontDesign& design = form_->font_;
    // A height is in pixels at the design's 96 pixels per inch; negative, it
    // is the characters' own height, as the design gives it.
    const int height = design.Height < 0 ? -design.Height : design.Height;
    LOGFONTW face{};
    if (height > 0) face.lfHeight = -std::max(1, static_cast<int>(std::lround(height * form_->dpiScale_)));
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = DEFAULT_CHARSET;
    const std::wstring name = win32::WideOf(design.Name).substr(0, LF_FACESIZE - 1);
    std::copy(name.begin(), name.end(), face.lfFaceName);
    const HFONT previous = font_;
    font_ = CreateFontIndirectW(&face);
    if (font_ == nullptr) font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    HDC dc = GetDC(handle_);
    const HGDIOBJ selected = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, selected);
    ReleaseDC(handle_, dc);
    textHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));

    for (const auto& control : form_->controls_) control->ApplyFont();
    if (previous != nullptr) DeleteObject(previous);
}

void TForm::Native::Layout() {
    TForm& form = *form_;
    // Scale with the screen's pixels per inch, and further so that the font's
    // height and every fixed-size caption fit; never shrink.
    double scale = std::max(form.dpiScale_, static_cast<double>(textHeight_) / form.designTextHeight_);
    for (const auto& control : form.controls_) {
        const int needed = control->FixedCaptionWidth();
        if (control->Width() > 0) scale = std::max(scale, static_cast<double>(needed) / control->Width());
    }
    form.scale_ = scale;

    int right = 0, bottom = 0;
    for (const auto& control : form.controls_) {
        control->Place();
        RECT bounds{};
        GetWindowRect(HandleOf(*control), &bounds);
        MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&bounds), 2);
        right = std::max(right, static_cast<int>(bounds.right + scroll_.x));
        bottom = std::max(bottom, static_cast<int>(bounds.bottom + scroll_.y));
    }
    content_ = {right, bottom};
    UpdateScrollBars();
}

void TForm::Native::OpenFrame(POINT corner, SIZE size) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const layout::Box frame =
        layout::FitFrameInto({corner.x, corner.y, size.cx, size.cy},
                             {work.left, work.top, work.right - work.left, work.bottom - work.top});
    SetWindowPos(handle_, nullptr, frame.x, frame.y, frame.width, frame.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Native::Arrange(const std::vector<TControl*>& tabOrder) {
    const auto pairs = accessibility::PairWithLabels(form_->controls_);
    std::vector<const TControl*> stacked;
    const auto stack = [&](const TControl* control) {
        if (control != nullptr && std::find(stacked.begin(), stacked.end(), control) == stacked.end())
            stacked.push_back(control);
    };
    for (const TControl* control : tabOrder) {
        if (control->Labelling() == TControl::TLabelling::kNamedByALabel)
            stack(accessibility::PartnerOf(control, pairs));
        stack(control);
    }
    for (const auto& control : form_->controls_) stack(control.get());

    HWND above = HWND_TOP;
    for (const TControl* control : stacked) {
        const HWND handle = HandleOf(*control);
        const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
        const LONG_PTR stop = control->TabOrder() >= 0 ? WS_TABSTOP : 0;
        SetWindowLongPtrW(handle, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_TABSTOP)) | stop);
        SetWindowPos(handle, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = handle;
    }
    focus_ = tabOrder.empty() ? nullptr : HandleOf(*tabOrder.front());
}

void TForm::Native::Present() {
    for (const auto& [field, label] : accessibility::PairWithLabels(form_->controls_)) {
        if (label != nullptr) presentation.Name(HandleOf(*field), win32::TextOf(HandleOf(*label)));
    }
}

void TForm::Native::RenameFieldOf(HWND label) {
    for (const auto& [field, named] : accessibility::PairWithLabels(form_->controls_)) {
        if (named != nullptr && HandleOf(*named) == label)
            presentation.Name(HandleOf(*field), win32::TextOf(label));
    }
}

HBRUSH TForm::Native::BrushOf(COLORREF colour) {
    HBRUSH& brush = brushes_[colour];
    if (brush == nullptr) brush = CreateSolidBrush(colour);
    return brush;
}

void TForm::Native::ForgetBrushes() {
    for (const auto& [colour, brush] : brushes_) DeleteObject(brush);
    brushes_.clear();
}

void TForm::Native::UpdateScrollBars() {
    RECT client{};
    GetClientRect(handle_, &client);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE;
    bar.nMax = std::max(0, static_cast<int>(content_.cx) - 1);
    bar.nPage = static_cast<UINT>(std::max(0L, client.right));
    SetScrollInfo(handle_, SB_HORZ, &bar, TRUE);
    bar.nMax = std::max(0, static_cast<int>(content_.cy) - 1);
    bar.nPage = static_cast<UINT>(std::max(0L, client.bottom));
    SetScrollInfo(handle_, SB_VERT, &bar, TRUE);
    ScrollTo(scroll_.x, scroll_.y);  // back within the range the new size leaves
}

void TForm::Native::ScrollTo(int x, int y) {
    RECT client{};
    GetClientRect(handle_, &client);
    x = std::clamp(x, 0, std::max(0, static_cast<int>(content_.cx - client.right)));
    y = std::clamp(y, 0, std::max(0, static_cast<int>(content_.cy - client.bottom)));
    const int dx = scroll_.x - x, dy = scroll_.y - y;
    if (dx == 0 && dy == 0) return;
    scroll_ = {x, y};
    SetScrollPos(handle_, SB_HORZ, x, TRUE);
    SetScrollPos(handle_, SB_VERT, y, TRUE);
    ScrollWindowEx(handle_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void TForm::Native::Scroll(int bar, WORD request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(handle_, bar, &info);
    const int line = LineStep(*this), page = static_cast<int>(info.nPage);
    int position = info.nPos;
    switch (request) {
        case SB_LINEUP:
            position -= line;
            break;
        case SB_LINEDOWN:
            position += line;
            break;
        case SB_PAGEUP:
            position -= page;
            break;
        case SB_PAGEDOWN:
            position += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = info.nMin;
            break;
        case SB_BOTTOM:
            position = info.nMax;
            break;
        default:
            return;
    }
    if (bar == SB_HORZ) {
        ScrollTo(position, scroll_.y);
    } else {
        ScrollTo(scroll_.x, position);
    }
}

void TForm::Native::Rescale(UINT dpi, const RECT& suggested) {
    UseDpi(dpi);
    Layout();
    // The frame keeps its designed size at the new scale, where the system
    // suggests it go.
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, form_->Scaled(form_->width_),
                 form_->Scaled(form_->height_), SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK TForm::Native::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<Native*>(GetPropW(window, kFormProperty));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->Message(message, wParam, lParam);
}

LRESULT TForm::Native::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            const TControl::Native* control = TControl::Native::Of(reinterpret_cast<HWND>(lParam));
            if (control == nullptr) break;
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, control->textColour);
            SetBkColor(dc, control->backgroundColour);
            return reinterpret_cast<LRESULT>(BrushOf(control->backgroundColour));
        }
        case WM_COMMAND:
            // A control's notification; the dialog keys' IDOK and IDCANCEL,
            // which come without a control, do nothing.
            if (TControl::Native* control = TControl::Native::Of(reinterpret_cast<HWND>(lParam)))
                control->Notified(HIWORD(wParam));
            return 0;
        case WM_ERASEBKGND: {
            RECT area{};
            GetClientRect(handle_, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area, BrushOf(win32::ColorRefOf(form_->color_)));
            return 1;
        }
        case WM_SIZE:
            UpdateScrollBars();
            return 0;
        case WM_HSCROLL:
            Scroll(SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_VSCROLL:
            Scroll(SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            ScrollTo(scroll_.x,
                     scroll_.y - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * LineStep(*this) / WHEEL_DELTA);
            return 0;
        case WM_ACTIVATE:
            // The focus leaves with the window and comes back where it was.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focused = GetFocus();
                if (focused != nullptr && IsChild(handle_, focused)) focus_ = focused;
                return 0;
            }
            if (focus_ != nullptr && IsWindow(focus_)) {
                SetFocus(focus_);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (focus_ != nullptr && IsWindow(focus_)) SetFocus(focus_);
            return 0;
        case WM_SYSCOLORCHANGE:
            for (const auto& control : form_->controls_)
                SendMessageW(HandleOf(*control), WM_SYSCOLORCHANGE, wParam, lParam);
            form_->ApplySchemeColours();
            return 0;
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETHIGHCONTRAST) form_->ApplySchemeColours();
            break;
        case WM_THEMECHANGED:
            form_->ApplySchemeColours();
            break;
        case WM_DPICHANGED:
            Rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            ShowWindow(handle_, SW_HIDE);
            if (form_->owner_->MainForm() == form_) form_->owner_->Terminate();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace qzt38::vcl
