#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <exception>

#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"
#include "window/form_window.h"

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
    QWidget* parent = Application != nullptr && Application->MainForm() != nullptr
                          ? WindowOf(*Application->MainForm())
                          : nullptr;
    QMessageBox box(kind == TMessageBoxKind::kError ? QMessageBox::Critical : QMessageBox::NoIcon,
                    qt::ToQString(caption), qt::ToQString(text), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// Ends the message loop when it is taken from the queue, after everything
// posted before it.
class QuitRequest : public QObject {
  public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 38);

    bool event(QEvent* event) override {
        if (event->type() != kType) return QObject::event(event);
        QCoreApplication::exit(0);
        return true;
    }
};

QuitRequest* gQuitReceiver = nullptr;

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

TApplication::TApplication(String Title) : title_(std::move(Title)) {
    gQuitReceiver = new QuitRequest;
}

TApplication::~TApplication() {
    DestroyForms();
    delete gQuitReceiver;
    gQuitReceiver = nullptr;
}

void TApplication::Initialize() {}

void TApplication::Run() {
    if (mainForm_ != nullptr) WindowOf(*mainForm_)->show();
    QApplication::exec();
}

void TApplication::Terminate() {
    QCoreApplication::postEvent(gQuitReceiver, new QEvent(QuitRequest::kType));
}

void TApplication::ShowException(const String& Message) {
    ShowBox(TMessageBoxKind::kError, Message);
}

void TApplication::DestroyForms() {
    mainForm_ = nullptr;
    forms_.clear();
}

}  // namespace qzt38::vcl
