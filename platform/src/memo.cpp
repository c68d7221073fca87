/*
 * Presents a multi-line text box as a list of lines. Lines is not stored apart: reading splits the
 * widget's text at line feeds and writing joins the list again, so {"a", "b"} is held as "a\nb".
 */
#include "vcl/memo.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "qt_bridge.h"

namespace vcl {
using qt::FromQString;
using qt::ToQString;

class TMemo::Native : public QPlainTextEdit {
  public:
    Native() {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets Tab leave the memo instead of typing a tab into it.
        setTabChangesFocus(true);
        setUndoRedoEnabled(false);
    }
};

TMemo::TMemo(TForm* Owner, String Name)
    : TControl(Owner, std::move(Name), new Native),
      Lines(
          [this] {
              std::vector<String> lines;
              // An empty memo gives one empty line, not an empty list, since split returns at
              // least one part.
              for (const QString& line : memo_->toPlainText().split(QLatin1Char('\n')))
                  lines.push_back(FromQString(line));
              return lines;
          },
          [this](const std::vector<String>& lines) {
              QStringList text;
              for (const String& line : lines) text.push_back(ToQString(line));
              const QString joined = text.join(QLatin1Char('\n'));
              // The lines it already holds: nothing to do, no repaint.
              if (memo_->toPlainText() == joined) return;
              memo_->setPlainText(joined);
          }),
      memo_(static_cast<Native*>(TControl::Widget())) {
    memo_->setFocusPolicy(Qt::StrongFocus);
}

void TMemo::SetReadOnly(bool ReadOnly) {
    memo_->setReadOnly(ReadOnly);
    // Must follow setReadOnly, which resets these flags itself; the keyboard flag keeps selecting
    // by keys possible.
    if (ReadOnly) memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

}  // namespace vcl
