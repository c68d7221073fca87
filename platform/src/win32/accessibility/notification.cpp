#include "win32/accessibility/notification.h"

#include <ole2.h>
#include <uiautomationcore.h>

namespace qzt38::vcl::accessibility {
namespace {

// The notification's kind and how a screen reader is to take it: an action
// has completed; of several from the same source, speak the latest.
constexpr int kActionCompleted = 2;
constexpr int kImportantMostRecent = 1;

using RaiseNotificationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple* provider, int kind, int processing,
                                                BSTR displayString, BSTR activityId);
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND window, IRawElementProviderSimple** provider);

struct Functions {
    RaiseNotificationEvent raise = nullptr;
    HostProviderFromHwnd host = nullptr;
};

// Looked up at run time: Windows before 10 (1709) and Wine lack them, and the
// program runs there too.
const Functions& Uia() {
    static const Functions functions = [] {
        Functions found;
        if (HMODULE uia = LoadLibraryW(L"uiautomationcore.dll")) {
            found.raise = reinterpret_cast<RaiseNotificationEvent>(
                reinterpret_cast<void*>(GetProcAddress(uia, "UiaRaiseNotificationEvent")));
            found.host = reinterpret_cast<HostProviderFromHwnd>(
                reinterpret_cast<void*>(GetProcAddress(uia, "UiaHostProviderFromHwnd")));
        }
        return found;
    }();
    return functions;
}

// The least a provider needs to raise an event from a window: everything
// but its place is the window's own, through the host provider.
class WindowElement final : public IRawElementProviderSimple {
  public:
    explicit WindowElement(HWND window) : window_(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IRawElementProviderSimple))) {
            *object = static_cast<IRawElementProviderSimple*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        if (options == nullptr) return E_POINTER;
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID /*pattern*/, IUnknown** provider) override {
        if (provider == nullptr) return E_POINTER;
        *provider = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID /*property*/, VARIANT* value) override {
        if (value == nullptr) return E_POINTER;
        VariantInit(value);  // empty: the host's value stands
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        if (host == nullptr) return E_POINTER;
        return Uia().host(window_, host);
    }

  private:
    ~WindowElement() = default;
    HWND window_;
    LONG references_ = 1;
};

}  // namespace

bool RaiseNotification(HWND window, const std::wstring& text) {
    const Functions& uia = Uia();
    if (uia.raise == nullptr || uia.host == nullptr) return false;
    auto* element = new WindowElement(window);
    BSTR display = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    BSTR activity = SysAllocString(L"qzt38.outcome");
    const HRESULT result = uia.raise(element, kActionCompleted, kImportantMostRecent, display, activity);
    SysFreeString(activity);
    SysFreeString(display);
    element->Release();
    return SUCCEEDED(result);
}

}  // namespace qzt38::vcl::accessibility
