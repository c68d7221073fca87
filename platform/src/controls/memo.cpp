#include "qzt38/vcl/memo.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "accessibility/accessible_text.h"
#include "controls/native_control.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"
#include "readable_colour.h"

namespace qzt38::vcl {
using qt::FromQString;
using qt::ToQString;

namespace {

// The memo's sunken border in the design, on each side.
constexpr int kDesignBorder = 2;
// The room between the frame and the text on each side, in pixels. The
// focus ring takes its outermost pixel.
constexpr int kTextMargin = 4;

}  // namespace

class TMemo::Native : public qt::NativeWidget<QPlainTextEdit> {
  public:
    Native() {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        setUndoRedoEnabled(false);
        // The room around the text lies outside the text area, so that the
        // text area holds only whole lines at every scroll position and the
        // ring drawn in that room never touches the text.
        document()->setDocumentMargin(0);
        setViewportMargins(kTextMargin, kTextMargin, kTextMargin, kTextMargin);
    }

    QAccessibleInterface* CreateAccessible(QWidget* partner) override {
        return new accessibility::AccessibleMemo(this, partner);
    }

  protected:
    // The room around the text area has the text area's background. With
    // the focus, the frame and the room's outermost pixels are drawn as a
    // ring that stands out from the face around the memo and from its own
    // background, as the fields' and buttons' focus frames do.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QPainter painter(this);
            const int frame = frameWidth();
            painter.fillRect(rect().adjusted(frame, frame, -frame, -frame),
                             viewport()->palette().color(viewport()->backgroundRole()));
        }
        const bool handled = QPlainTextEdit::event(event);
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            DrawRing(painter, rect(), frameWidth() + 1);
        }
        return handled;
    }
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        update();
    }

  private:
    QColor RingColour() const {
        const QColor face = parentWidget() != nullptr ? parentWidget()->palette().color(QPalette::Window)
                                                      : palette().color(QPalette::Window);
        return qt::WithContrastingLightness(palette().color(QPalette::Highlight),
                                            {face, palette().color(QPalette::Base)},
                                            qt::kMinimumIndicatorContrast);
    }
    // A ring `width` pixels wide along the inside of `area`, filled rather
    // than stroked so that it has no gaps at a fractional scale factor.
    void DrawRing(QPainter& painter, const QRect& area, int width) const {
        const QColor colour = RingColour();
        const QRect inside = area.adjusted(width, width, -width, -width);
        painter.fillRect(QRect(area.topLeft(), QSize(area.width(), width)), colour);
        painter.fillRect(QRect(area.left(), inside.bottom() + 1, area.width(), width), colour);
        painter.fillRect(QRect(area.left(), inside.top(), width, inside.height()), colour);
        painter.fillRect(QRect(inside.right() + 1, inside.top(), width, inside.height()), colour);
    }
};

TMemo::TMemo(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), std::make_unique<Native>()),
      memo_(static_cast<Native*>(&NativeControl())) {
    memo_->setFocusPolicy(Qt::StrongFocus);
}

std::vector<String> TMemo::Lines() const {
    std::vector<String> lines;
    for (const QString& line : memo_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(FromQString(line));
    return lines;
}

void TMemo::SetLines(const std::vector<String>& Lines) {
    QStringList text;
    for (const String& line : Lines) text.push_back(ToQString(line));
    const QString joined = text.join(QLatin1Char('\n'));
    // The lines it already holds: nothing to do, no repaint.
    if (memo_->toPlainText() == joined) return;
    memo_->setPlainText(joined);
}

void TMemo::SetReadOnly(bool ReadOnly) {
    memo_->setReadOnly(ReadOnly);
    if (ReadOnly) memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::Place() {
    // As high as the scaled design, adjusted to hold a whole number of lines
    // of the font in use and never fewer than the design shows, so that no
    // line is cut by the border whatever the font's height.
    const int designLines = std::max(1, (Height() - 2 * kDesignBorder) / Owner()->DesignTextHeight());
    // The memo's lines include the font's leading.
    const int line = static_cast<int>(std::ceil(QFontMetricsF(memo_->font()).lineSpacing()));
    const int chrome = 2 * (memo_->frameWidth() + kTextMargin);
    const int roomFor = (Owner()->Scaled(Height()) - chrome) / line;
    const int lines = std::max(designLines, roomFor);
    memo_->setGeometry(Owner()->Scaled(Left()), Owner()->Scaled(Top()), Owner()->Scaled(Width()),
                       chrome + lines * line);
}

}  // namespace qzt38::vcl
