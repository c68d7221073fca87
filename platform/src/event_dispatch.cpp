// What every back end shares of the application: the one application object,
// how event handlers run and what becomes of their errors, and which message
// boxes are shown.
#include <exception>

#include "message_box.h"
#include "qzt38/vcl/forms.h"

namespace qzt38::vcl {

TApplication* Application = nullptr;

namespace {

TMessageBoxPresenter& Presenter() {
    static TMessageBoxPresenter presenter;
    return presenter;
}

void ShowBox(TMessageBoxKind kind, const String& text) {
    const String caption = Application != nullptr ? Application->Title() : String();
    if (Presenter()) {
        Presenter()(kind, caption, text);
        return;
    }
    ShowNativeBox(kind, caption, text);
}

int gDispatchDepth = 0;

}  // namespace

TMessageBoxPresenter SetMessageBoxPresenter(TMessageBoxPresenter presenter) {
    TMessageBoxPresenter previous = std::move(Presenter());
    Presenter() = std::move(presenter);
    return previous;
}

void ShowMessage(const String& Msg) {
    ShowBox(TMessageBoxKind::kMessage, Msg);
}

void TApplication::ShowException(const String& Message) {
    ShowBox(TMessageBoxKind::kError, Message);
}

bool DispatchEvent(const std::function<void()>& handler) {
    if (gDispatchDepth > 0) {
        handler();  // an outer handler is running: its dispatch catches
        return true;
    }
    struct Depth {
        Depth() { ++gDispatchDepth; }
        ~Depth() { --gDispatchDepth; }
    };
    String message;
    try {
        const Depth depth;
        handler();
        return true;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "An unknown error occurred.";
    }
    if (Application != nullptr) Application->ShowException(message);
    return false;
}

}  // namespace qzt38::vcl
