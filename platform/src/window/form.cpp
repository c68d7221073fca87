#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "accessibility/form_presentation.h"
#include "controls/native_control.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"
#include "window/form_window.h"
#include "window/tab_order.h"

namespace qzt38::vcl {
using qt::ToQColor;
using qt::ToQString;

// ---- TForm::Native

TForm::Native::Native(TForm* form) : form_(form), client_(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    client_->setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(client_);
    client_->setAutoFillBackground(true);
    QCoreApplication::instance()->installEventFilter(this);
}

bool TForm::Native::eventFilter(QObject* watched, QEvent* event) {
    // The toolkit tells a change of the application's palette, by the program
    // or by the desktop's theme, to the application object alone.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        form_->ApplySchemeColours();
    return QScrollArea::eventFilter(watched, event);
}

bool TForm::Native::event(QEvent* event) {
    if (event->type() == QEvent::Show) PrepareFrame();
    return QScrollArea::event(event);
}

void TForm::Native::closeEvent(QCloseEvent* event) {
    event->accept();
    if (form_->owner_->MainForm() == form_) form_->owner_->Terminate();
}

// ---- TForm

TForm::TForm(TApplication* Owner) : owner_(Owner), window_(std::make_unique<Native>(this)) {}

TForm::~TForm() {
    // Controls first: each deletes its own widget from the client.
    controls_.clear();
}

String TForm::Caption() const {
    return qt::FromQString(window_->windowTitle());
}

void TForm::SetCaption(const String& Caption) {
    const QString title = ToQString(Caption);
    if (window_->windowTitle() != title) window_->setWindowTitle(title);
}

void TForm::ApplyFormSettings(const String& caption, int left, int top, int width, int height, TColor color,
                              const TFontDesign& font, int designTextHeight) {
    KeepDesign(left, top, width, height, color, font, designTextHeight);
    dpiScale_ = std::max(1.0, qt::LogicalDpiScale());
    window_->designFont = qt::ToQFont(font, dpiScale_);
    window_->setFont(window_->designFont);
    ApplySchemeColours();
    window_->setWindowIconText(ToQString(owner_->Title()));
    SetCaption(caption);
}

void TForm::FinishBuild() {
    // Scale with the screen's logical pixels per inch, and further so that
    // the font's height and every fixed-size caption fit; never shrink.
    const QFontMetrics metrics(window_->designFont);
    double scale = std::max(dpiScale_, static_cast<double>(metrics.height()) / designTextHeight_);
    for (const auto& control : controls_) {
        const int needed = control->FixedCaptionWidth();
        if (control->Width() > 0) scale = std::max(scale, static_cast<double>(needed) / control->Width());
    }
    scale_ = scale;

    int right = 0, bottom = 0;
    for (const auto& control : controls_) {
        control->Place();
        right = std::max(right, WidgetOf(*control)->geometry().right() + 1);
        bottom = std::max(bottom, WidgetOf(*control)->geometry().bottom() + 1);
    }
    // Scroll bars appear once the window is smaller than its controls.
    window_->Client()->setMinimumSize(right, bottom);
    window_->SetDesignedFrame(QPoint(left_, top_), QSize(Scaled(width_), Scaled(height_)));
    ApplySchemeColours();  // each control on its own background, now that all are built

    // Tab order; the first control in it takes the focus when the window shows.
    const std::vector<TControl*> order = layout::InTabOrder(controls_);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(WidgetOf(*order[i - 1]), WidgetOf(*order[i]));
    if (!order.empty()) WidgetOf(*order.front())->setFocus(Qt::OtherFocusReason);

    accessibility::PresentForm(*window_, controls_);
    RaiseCreate();
}

void TForm::ApplySchemeColours() {
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ToQColor(color_));
    window_->setPalette(palette);
    window_->Client()->setPalette(palette);
    for (const auto& control : controls_) control->ApplyColours();
}

}  // namespace qzt38::vcl
