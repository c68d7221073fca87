// Where the form's window opens: its frame at the designed corner in screen
// pixels, with the designed size, moved and if need be shrunk to lie within
// the screen's available area.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "qt_bridge.h"
#include "window/form_window.h"
#include "window/frame_fit.h"
#include "window/x11_window.h"

namespace qzt38::vcl {

namespace {

QScreen* ScreenOf(const QWidget& window) {
    return window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
}

QRect FitFrameInto(const QRect& designed, const QRect& available) {
    const layout::Box frame =
        layout::FitFrameInto({designed.x(), designed.y(), designed.width(), designed.height()},
                             {available.x(), available.y(), available.width(), available.height()});
    return {frame.x, frame.y, frame.width, frame.height};
}

}  // namespace

TForm::Native::~Native() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TForm::Native::SetDesignedFrame(QPoint corner, QSize size) {
    designedCorner_ = corner;
    designedFrameSize_ = size;
    frameFitted_ = false;
    // Until the manager tells the frame's extents, place the window in the
    // toolkit's own pixels as if it had no frame; the native fit refines it.
    QScreen* screen = ScreenOf(*this);
    const qreal ratio = screen->devicePixelRatio();
    const QPoint logicalCorner(static_cast<int>(std::lround(corner.x() / ratio)),
                               static_cast<int>(std::lround(corner.y() / ratio)));
    const QRect frame = FitFrameInto(QRect(logicalCorner, size), screen->availableGeometry());
    move(frame.topLeft());
    resize(frame.size());
    if (x11::Running()) QCoreApplication::instance()->installNativeEventFilter(this);
}

void TForm::Native::PrepareFrame() {
    if (!x11::Running()) return;
    x11::SetIconName(winId(), qt::ToQString(form_->owner_->Title()).toLatin1());
    if (frameFitted_ || x11::ManagerReportsFrameExtents()) return;
    // No manager will tell extents: once mapped, the window is its own frame.
    QTimer::singleShot(0, this, [this] { FitFrame(0, 0, 0, 0); });
}

bool TForm::Native::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (frameFitted_ || eventType != "xcb_generic_event_t" || !testAttribute(Qt::WA_WState_Created))
        return false;
    if (x11::IsFrameExtentsChange(message, winId())) {
        // Fitted once the event has been handled, whatever the extents' shape.
        QTimer::singleShot(0, this, [this] {
            if (const auto extents = x11::FrameExtentsOf(winId()))
                FitFrame(extents->left, extents->right, extents->top, extents->bottom);
        });
    }
    return false;
}

void TForm::Native::FitFrame(int left, int right, int top, int bottom) {
    if (frameFitted_) return;
    frameFitted_ = true;
    QScreen* screen = ScreenOf(*this);
    const qreal ratio = screen->devicePixelRatio();
    const QRect logical = screen->availableGeometry();
    const QRect available(static_cast<int>(std::lround(logical.x() * ratio)),
                          static_cast<int>(std::lround(logical.y() * ratio)),
                          static_cast<int>(std::lround(logical.width() * ratio)),
                          static_cast<int>(std::lround(logical.height() * ratio)));
    const QSize size(static_cast<int>(std::lround(designedFrameSize_.width() * ratio)),
                     static_cast<int>(std::lround(designedFrameSize_.height() * ratio)));
    const QRect frame = FitFrameInto(QRect(designedCorner_, size), available);
    x11::PlaceFrame(winId(), frame.topLeft(), frame.size() - QSize(left + right, top + bottom));
}

}  // namespace qzt38::vcl
