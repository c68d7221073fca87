/*
 * Wraps a QLineEdit so that key presses pass through OnKeyPress and text changes through OnChange.
 * The nested widget sees each key first and either swallows it, inserts a replacement or leaves it
 * to QLineEdit. Edits in the field reach RaiseChange by the textChanged signal, whereas assigning
 * Text blocks that signal and calls RaiseChange itself, so each change is reported once.
 */
#include "vcl/edit.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <limits>

#include "qt_bridge.h"
#include "vcl/forms.h"

namespace vcl {
using qt::FromQString;
using qt::ToQString;

class TEdit::Native : public QLineEdit {
  public:
    explicit Native(TEdit* owner) : owner_(owner) {
        // Lifts QLineEdit's default limit of 32767 characters.
        setMaxLength(std::numeric_limits<int>::max());
        setFrame(true);
        connect(this, &QLineEdit::textChanged, [this] { owner_->RaiseChange(); });
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const char32_t typed = TypedCharacter(*event);
        // Keys that type nothing, such as arrows, skip the handler and go straight to QLineEdit.
        if (typed != 0 && owner_->OnKeyPress) {
            char32_t key = typed;
            const bool completed = DispatchEvent([&] { owner_->OnKeyPress(owner_, key); });
            // Accepting the event without passing it on drops the character and keeps the key from
            // travelling on to the parent widget.
            if (!completed || key == 0) {
                event->accept();
                return;
            }
            // If the handler turns 97 into 65, "A" is inserted here, as the event itself still
            // holds "a".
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
        const QList<uint> codes = event.text().toUcs4();
        // Counted in code points, so a surrogate pair is one character, while a key with no text
        // or several characters gives 0.
        return codes.size() == 1 ? static_cast<char32_t>(codes.front()) : 0;
    }

    TEdit* owner_;
};

TEdit::TEdit(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), new Native(this)),
      Text([this] { return FromQString(edit_->text()); },
           [this](const String& text) {
               const QString value = ToQString(text);
               // Assigning the text already held raises no change event.
               if (edit_->text() == value) return;
               {
                   // The change event is raised here rather than from the
                   // toolkit's signal, so that it stays inside this call.
                   const QSignalBlocker quiet(edit_);
                   edit_->setText(value);
               }
               RaiseChange();
           }),
      edit_(static_cast<Native*>(TControl::Widget())) {
    // Replaces the NoFocus set by TControl's constructor.
    edit_->setFocusPolicy(Qt::StrongFocus);
    Place();
}

void TEdit::RaiseChange() {
    if (OnChange) DispatchEvent([this] { OnChange(this); });
}

void TEdit::Place() {
    // The height follows the font: its text height and the border.
    const QFontMetrics metrics(edit_->font());
    // The designed height is not used, and the font's height needs no scaling as it is already in
    // pixels.
    edit_->setGeometry(Owner()->Scaled(Left()), Owner()->Scaled(Top()), Owner()->Scaled(Width()),
                       metrics.height() + 8);
}

}  // namespace vcl
