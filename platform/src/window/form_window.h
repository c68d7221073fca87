// The toolkit side of a form: a top-level scroll area whose client widget
// holds the controls at fixed positions.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QFont>
#include <QScrollArea>

#include "accessibility/announcer.h"
#include "accessibility/press_outcome.h"
#include "qzt38/vcl/forms.h"

namespace qzt38::vcl {

class TForm::Native : public QScrollArea, private QAbstractNativeEventFilter {
  public:
    explicit Native(TForm* form);

    QWidget* Client() const { return client_; }
    QFont designFont;
    // What the form tells screen readers outside its controls.
    accessibility::Announcer announcer;
    accessibility::PressRegistry presses{announcer};

    ~Native() override;

    // The frame's designed place: its corner in screen pixels, its size in
    // the form's pixels. The window opens there as far as the screen allows;
    // the client area is made smaller by the frame once the window manager
    // has told its extents.
    void SetDesignedFrame(QPoint corner, QSize size);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Just before the window is mapped: the icon name, and the frame's place
    // where no manager will tell its extents.
    void PrepareFrame();
    // Places the frame natively once its extents are known, zero for none.
    void FitFrame(int left, int right, int top, int bottom);

    TForm* form_;
    QWidget* client_;
    QPoint designedCorner_;
    QSize designedFrameSize_;
    bool frameFitted_ = false;
};

// The toolkit side of `form`.
inline TForm::Native* WindowOf(const TForm& form) {
    return &form.NativeWindow();
}

// The form window that holds `widget`; null for none (or no widget).
inline TForm::Native* FormWindowHolding(QWidget* widget) {
    return widget != nullptr ? dynamic_cast<TForm::Native*>(widget->window()) : nullptr;
}

}  // namespace qzt38::vcl
