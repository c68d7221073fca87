// The toolkit widget under an edit field: a line edit with the rules of the
// layer's single-line field. Every typed character, from a key or committed
// by an input method, passes a filter before the field takes it, and a paste
// or a drop keeps only what comes before its first line break.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <functional>

namespace qzt38::vcl::qt {

class LineField : public QLineEdit {
  public:
    // Gets each typed character and returns the one the field takes: the
    // same, another, or 0 to drop it.
    using CharacterFilter = std::function<char32_t(char32_t typed)>;

    explicit LineField(CharacterFilter filter);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void PasteFrom(QClipboard::Mode mode);
    CharacterFilter filter_;
};

// The character a key press types, as OnKeyPress receives it: 13 for
// Enter and Shift+Enter (either Enter key), 10 for Ctrl+Enter, none (0) for
// Alt+Enter; otherwise the one character of the key's text, or none.
char32_t TypedCharacter(const QKeyEvent& event);

// What a single-line field keeps of a pasted or dropped text: everything
// before its first CR or LF. A tab stays.
QString FirstLineOf(const QString& text);

}  // namespace qzt38::vcl::qt
