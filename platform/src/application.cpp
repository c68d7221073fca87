/*
 * Runs the message loop and ends it by way of the event queue: Terminate posts an event to a
 * receiver object that the TApplication creates and deletes, and the receiver makes the loop in
 * Run exit with code 0. Native message boxes are shown here too, over the main form where there is
 * one. Terminate needs a living TApplication, since the receiver exists only as long as that does.
 */
#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include "message_box.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"
#include "window/form_window.h"

namespace qzt38::vcl {

namespace {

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

}  // namespace

void ShowNativeBox(TMessageBoxKind kind, const String& caption, const String& text) {
    QWidget* parent = Application != nullptr && Application->MainForm() != nullptr
                          ? WindowOf(*Application->MainForm())
                          : nullptr;
    QMessageBox box(kind == TMessageBoxKind::kError ? QMessageBox::Critical : QMessageBox::NoIcon,
                    qt::ToQString(caption), qt::ToQString(text), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

TApplication::TApplication(String Title) : title_(std::move(Title)) {
    gQuitReceiver = new QuitRequest;
}

TApplication::~TApplication() {
    // The forms go while the receiver still exists, so that a Terminate called as they go has an
    // object to post to.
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
    // Returns at once, so the calling handler runs to its end first. The queue owns the event and
    // deletes it.
    QCoreApplication::postEvent(gQuitReceiver, new QEvent(QuitRequest::kType));
}

void TApplication::DestroyForms() {
    mainForm_ = nullptr;
    forms_.clear();
}

}  // namespace qzt38::vcl
