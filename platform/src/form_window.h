// The toolkit side of a form: a top-level scroll area whose client widget
// holds the controls at fixed positions.
#pragma once

#include <QFont>
#include <QScrollArea>

#include "vcl/forms.h"

namespace vcl {

class TForm::WindowImpl : public QScrollArea {
  public:
    explicit WindowImpl(TForm* form);

    QWidget* client() const { return client_; }
    QFont designFont;

    // The designed size, frame included; the client area is made smaller by
    // the frame once the window manager has told its extents.
    void setDesignedFrameSize(QSize size);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void fitFrame();
    TForm* form_;
    QWidget* client_;
    QSize designedFrameSize_;
    bool frameFitted_ = false;
};

}  // namespace vcl
