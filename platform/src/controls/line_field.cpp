/*
 * A one-line edit that passes typed characters through a filter and cuts pasted or dropped text at
 * its first line break. Key presses and input method commits go to filter_ one character at a
 * time; a result of 0 swallows the character. Pasting by key, middle button or context menu ends
 * in PasteFrom, while a drop is rebuilt with the cut text and left to QLineEdit.
 */
#include "controls/line_field.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <limits>
#include <utility>

namespace qzt38::vcl::qt {

char32_t TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        const Qt::KeyboardModifiers held = event.modifiers();
        if (held & Qt::AltModifier) return 0;
        return (held & Qt::ControlModifier) ? 10 : 13;
    }
    // Counted in code points, so a surrogate pair is one character. Keys without text, such as the
    // arrows, give 0 and never reach the filter.
    const QList<uint> codes = event.text().toUcs4();
    return codes.size() == 1 ? static_cast<char32_t>(codes.front()) : 0;
}

QString FirstLineOf(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The break itself is left out: "ab\r\ncd" gives "ab".
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) return text.left(i);
    }
    return text;
}

LineField::LineField(CharacterFilter filter) : filter_(std::move(filter)) {
    // QLineEdit would otherwise cut texts at 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
    setFrame(true);
}

void LineField::keyPressEvent(QKeyEvent* event) {
    const char32_t typed = TypedCharacter(*event);
    if (typed != 0) {
        const char32_t key = filter_(typed);
        if (key == 0) {
            // Without this the swallowed key would go on to the parent widget.
            event->accept();
            return;
        }
        if (key != typed && key >= 32) {
            insert(QString::fromUcs4(&key, 1));
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        PasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineField::inputMethodEvent(QInputMethodEvent* event) {
    // Nothing is committed while a text is still being composed, so the filter is not asked.
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // A committed text is typed characters too: each passes the filter.
    QString committed;
    for (const uint code : event->commitString().toUcs4()) {
        const char32_t typed = static_cast<char32_t>(code);
        const char32_t key = filter_(typed);
        if (key == 0) continue;
        committed += QString::fromUcs4(&key, 1);
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(committed, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    // QLineEdit saw only the copy, so its answer is carried back to the event the sender holds.
    event->setAccepted(filtered.isAccepted());
}

void LineField::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X selection.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QApplication::clipboard()->supportsSelection()) {
        // insert() replaces a selection; without one the text goes in at the cursor.
        deselect();
        PasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LineField::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // The rebuilt event only points to this data, so it must live until QLineEdit has handled the
    // drop.
    QMimeData firstLine;
    firstLine.setText(FirstLineOf(event->mimeData()->text()));
    QDropEvent filtered(event->position(), event->possibleActions(), &firstLine, event->buttons(),
                        event->modifiers(), event->type());
    filtered.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&filtered);
    // The drag's source learns from the original event whether its text was copied or moved.
    event->setDropAction(filtered.dropAction());
    event->setAccepted(filtered.isAccepted());
}

void LineField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste is the action wired to the toolkit's own paste.
    for (QAction* action : menu->actions()) {
        // disconnect succeeds only for the action that had this connection, which finds Paste
        // whatever its label says and keeps it from pasting twice.
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
    }
    // Returns at once; the menu deletes itself when it closes.
    menu->popup(event->globalPos());
}

void LineField::PasteFrom(QClipboard::Mode mode) {
    const QString text = FirstLineOf(QApplication::clipboard()->text(mode));
    // With nothing to paste, a selection is still replaced, that is, deleted.
    if (!text.isEmpty() || hasSelectedText()) insert(text);
}

}  // namespace qzt38::vcl::qt
