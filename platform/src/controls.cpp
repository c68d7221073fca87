/*
 * Wraps toolkit widgets as form controls whose properties read from and write to the widget. Each
 * control puts its widget into the form's client area and keeps its bounds in design units, which
 * Place() converts to pixels; labels and edits work out part of their size from the font instead.
 * User input arrives in the Native widget classes, which call the owner's handlers through
 * DispatchEvent().
 */
#include "vcl/controls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <limits>

#include "accessibility.h"
#include "form_window.h"
#include "qt_bridge.h"
#include "vcl/forms.h"

namespace vcl {
using qt::FromQString;
using qt::ToQColor;
using qt::ToQString;

// ---- TFont

TFont::TFont(std::function<void()> changed)
    : Color([this] { return color_; },
            [this](const TColor& color) {
                if (color == color_) return;
                color_ = color;
                if (changed_) changed_();
            }),
      changed_(std::move(changed)) {}

// ---- TControl

TControl::TControl(TForm* Owner, String Name, QWidget* widget)
    : Font(new TFont([this] { ApplyFont(); })),
      owner_(Owner),
      name_(std::move(Name)),
      widget_(widget),
      font_(Font) {
    // Takes the form's colour as the start value. If it differs from the font's own, this already
    // runs ApplyFont() through the callback, which needs the owner and widget set above.
    Font->Color = Owner->FontDesign().Color;
    widget_->setParent(Owner->Client());
    widget_->setObjectName(ToQString(name_));
    widget_->setFocusPolicy(Qt::NoFocus);
    // Needed even so: an equal colour triggers no callback, and the widget would keep the
    // toolkit's font.
    ApplyFont();
}

TControl::~TControl() {
    // Deleting a widget also takes it out of its parent, so the client area does not delete it
    // again.
    delete widget_;
}

// The bounds are stored unscaled, so every later Place() starts from the design values and
// rounding does not add up.
void TControl::SetBounds(int Left, int Top, int Width, int Height) {
    left_ = Left;
    top_ = Top;
    width_ = Width;
    height_ = Height;
    Place();
}

void TControl::ApplyFont() {
    widget_->setFont(static_cast<TForm::WindowImpl*>(owner_->Window())->designFont);
    QPalette palette = widget_->palette();
    const QColor color = ToQColor(Font->Color);
    // Widgets draw their text in different palette roles: labels in WindowText, fields in Text,
    // buttons in ButtonText. Setting all three serves every kind of control.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget_->setPalette(palette);
}

void TControl::Place() {
    widget_->setGeometry(owner_->Scaled(left_), owner_->Scaled(top_), owner_->Scaled(width_),
                         owner_->Scaled(height_));
}

// ---- TLabel

namespace {
QLabel* LabelOf(QWidget* widget) {
    return static_cast<QLabel*>(widget);
}
}  // namespace

TLabel::TLabel(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), new QLabel),
      Caption([this] { return FromQString(LabelOf(Widget())->text()); },
              [this](const String& caption) {
                  const QString text = ToQString(caption);
                  const bool changed = LabelOf(Widget())->text() != text;
                  if (changed) {
                      LabelOf(Widget())->setText(text);
                      Place();
                  }
                  // Reported even when the caption is the same, with the flag telling the two
                  // cases apart.
                  accessibility::CaptionSet(LabelOf(Widget()), changed);
              }),
      Color([this] { return color_; },
            [this](const TColor& color) {
                if (color == color_) return;
                color_ = color;
                ApplyColor();
            }) {
    QLabel* label = LabelOf(Widget());
    // Captions are shown literally; the toolkit would otherwise take text that looks like markup
    // for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    // Without this the label would not paint its own background, and Color would have no effect.
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ApplyColor();
}

void TLabel::SetAutoSize(bool AutoSize) {
    autoSize_ = AutoSize;
    Place();
}

void TLabel::SetAlignment(TAlignment Alignment) {
    const Qt::Alignment horizontal = Alignment == taCenter         ? Qt::AlignHCenter
                                     : Alignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    LabelOf(Widget())->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::ApplyColor() {
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Window, ToQColor(color_));
    Widget()->setPalette(palette);
}

// The size is computed again because an auto-sized label is measured in its font.
void TLabel::ApplyFont() {
    TControl::ApplyFont();
    ApplyColor();
    Place();
}

void TLabel::Place() {
    if (!autoSize_) {
        TControl::Place();
        return;
    }
    // One line, as wide and as high as the caption in the font in use.
    const QFontMetrics metrics(Widget()->font());
    // Only the position is scaled. The size is measured in the widget's font and is already in
    // pixels; the stored width and height are ignored.
    Widget()->setGeometry(Owner()->Scaled(Left()), Owner()->Scaled(Top()),
                          metrics.horizontalAdvance(LabelOf(Widget())->text()), metrics.height());
}

// ---- TEdit

class TEdit::Native : public QLineEdit {
  public:
    explicit Native(TEdit* owner) : owner_(owner) {
        // QLineEdit would otherwise cut texts at 32767 characters.
        setMaxLength(std::numeric_limits<int>::max());
        setFrame(true);
        connect(this, &QLineEdit::textChanged, [this] { owner_->RaiseChange(); });
    }

  protected:
    // Lets OnKeyPress see, swallow or replace a character before the field does. The handler gets
    // it by reference: set to 0, nothing is typed; changed from 97 to 65, "A" is inserted instead
    // of "a". Keys that type no single character go straight to the field.
    void keyPressEvent(QKeyEvent* event) override {
        const char32_t typed = TypedCharacter(*event);
        if (typed != 0 && owner_->OnKeyPress) {
            char32_t key = typed;
            const bool completed = DispatchEvent([&] { owner_->OnKeyPress(owner_, key); });
            // A handler that failed also swallows the key, so the text stays as it was.
            if (!completed || key == 0) {
                event->accept();
                return;
            }
            if (key != typed && key >= 32) {
                insert(QString::fromUcs4(&key, 1));
                event->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    // The character a key press types, 13 for either Enter key, 0 for none.
    static char32_t TypedCharacter(const QKeyEvent& event) {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return 13;
        // Counted in whole code points, so a character made of two UTF-16 units is still one.
        const QList<uint> codes = event.text().toUcs4();
        return codes.size() == 1 ? static_cast<char32_t>(codes.front()) : 0;
    }

    TEdit* owner_;
};

TEdit::TEdit(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), new Native(this)),
      Text([this] { return FromQString(edit_->text()); },
           [this](const String& text) {
               const QString value = ToQString(text);
               // Setting the same text raises no change event.
               if (edit_->text() == value) return;
               {
                   // The change event is raised here rather than from the
                   // toolkit's signal, so that it stays inside this call.
                   const QSignalBlocker quiet(edit_);
                   edit_->setText(value);
               }
               // The blocker's scope has ended here, so the handler runs with the field's signals
               // working again.
               RaiseChange();
           }),
      edit_(static_cast<Native*>(TControl::Widget())) {
    edit_->setFocusPolicy(Qt::StrongFocus);
    Place();
}

void TEdit::RaiseChange() {
    if (OnChange) DispatchEvent([this] { OnChange(this); });
}

void TEdit::Place() {
    // The height follows the font: its text height and the border.
    const QFontMetrics metrics(edit_->font());
    // The height given to SetBounds() is not used: a font 17 pixels high gives a field of 25.
    edit_->setGeometry(Owner()->Scaled(Left()), Owner()->Scaled(Top()), Owner()->Scaled(Width()),
                       metrics.height() + 8);
}

// ---- TButton

class TButton::Native : public QPushButton {
  public:
    explicit Native(TButton* owner) : owner_(owner) {
        setAutoDefault(false);
        setDefault(false);
        connect(this, &QPushButton::clicked, [this] {
            // Lives until the handler has returned, so it spans everything OnClick does.
            const accessibility::ButtonPress press(this);
            if (owner_->OnClick) DispatchEvent([this] { owner_->OnClick(owner_); });
        });
    }

  protected:
    // A focused button answers Enter as well as Space.
    void keyPressEvent(QKeyEvent* event) override {
        // Enter on the numeric keypad carries the keypad modifier, which is masked out so that
        // both keys count as plain. Ctrl+Enter and the like go to the base class.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
            event->accept();
            // Emits clicked like a mouse press does, so OnClick has a single way in.
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

  private:
    TButton* owner_;
};

namespace {
QPushButton* ButtonOf(QWidget* widget) {
    return static_cast<QPushButton*>(widget);
}
}  // namespace

TButton::TButton(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), new Native(this)),
      Caption([this] { return FromQString(ButtonOf(Widget())->text()); },
              [this](const String& caption) {
                  const QString text = ToQString(caption);
                  if (ButtonOf(Widget())->text() != text) ButtonOf(Widget())->setText(text);
              }) {
    Widget()->setFocusPolicy(Qt::StrongFocus);
}

// ---- TMemo

class TMemo::Native : public QPlainTextEdit {
  public:
    Native() {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // A word longer than the line is broken anywhere, so nothing runs out of view sideways,
        // where there is no scroll bar.
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab moves to the next control instead of typing a tab character.
        setTabChangesFocus(true);
        setUndoRedoEnabled(false);
    }
};

TMemo::TMemo(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), new Native),
      Lines(
          [this] {
              std::vector<String> lines;
              // Empty lines are kept: "a\n\nb" gives three. An empty memo gives one empty line,
              // not an empty list.
              for (const QString& line : memo_->toPlainText().split(QLatin1Char('\n')))
                  lines.push_back(FromQString(line));
              return lines;
          },
          [this](const std::vector<String>& lines) {
              QStringList text;
              for (const String& line : lines) text.push_back(ToQString(line));
              memo_->setPlainText(text.join(QLatin1Char('\n')));
          }),
      memo_(static_cast<Native*>(TControl::Widget())) {
    memo_->setFocusPolicy(Qt::StrongFocus);
}

void TMemo::SetReadOnly(bool ReadOnly) {
    memo_->setReadOnly(ReadOnly);
    // Read-only mode by itself leaves selection by mouse only; this adds the keyboard, so the
    // caret can still move through the text. Switching back needs no counterpart, as
    // setReadOnly(false) restores the editing flags.
    if (ReadOnly) memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

}  // namespace vcl
