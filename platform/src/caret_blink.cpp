/*
 * Watches the application's events and restarts a single-shot timer at each input. When the timer
 * runs out, the flash time is saved and set to 0; the next input, or the destructor, puts the
 * saved value back. stopped_ tells which of the two is in force, and desktopFlashTime_ is read
 * only while it is true.
 */
#include "caret_blink.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

namespace qzt38::vcl::qt {
namespace {

CaretBlinkTimeout* gInstance = nullptr;

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::FocusIn:
            return true;
        default:
            return false;
    }
}

}  // namespace

CaretBlinkTimeout::CaretBlinkTimeout(int timeoutMs) {
    idle_.setSingleShot(true);
    idle_.setInterval(timeoutMs);
    connect(&idle_, &QTimer::timeout, this, [this] { Stop(); });
    QCoreApplication::instance()->installEventFilter(this);
    idle_.start();
    gInstance = this;
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
    if (gInstance == this) gInstance = nullptr;
    if (stopped_) QGuiApplication::styleHints()->setCursorFlashTime(desktopFlashTime_);
}

CaretBlinkTimeout* CaretBlinkTimeout::Instance() {
    return gInstance;
}

void CaretBlinkTimeout::SetTimeout(int timeoutMs) {
    idle_.setInterval(timeoutMs);
    Restart();
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
    // Input is only observed: the base returns false, so the event still reaches its receiver.
    if (IsInput(event->type())) Restart();
    return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::Stop() {
    // A second pass would save the 0 set below as the desktop's own value.
    if (stopped_) return;
    desktopFlashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
    stopped_ = true;
    // A flash time of 0 shows the caret steadily, with no timer behind it.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretBlinkTimeout::Restart() {
    if (stopped_) {
        stopped_ = false;
        QGuiApplication::styleHints()->setCursorFlashTime(desktopFlashTime_);
    }
    // Starting a running timer begins its full interval anew.
    idle_.start();
}

}  // namespace qzt38::vcl::qt
