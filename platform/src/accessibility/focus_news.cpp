/*
 * Holds back or drops the selection and caret news of fields whose focus is moving, and replays
 * the held news in its original order. A FocusMove keeps its field in one shared record for as
 * long as it lives, and HoldWhileTheFocusMoves looks each such event's object up there. SendHeld
 * empties the record right after a focus event, through AfterSent, or from a zero timer if that
 * comes first.
 */
#include "accessibility/focus_news.h"

#include <QAccessible>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace qzt38::vcl::accessibility {
namespace {

// One piece of held news: enough to send it again as it was.
struct Held {
    QPointer<QObject> object;
    QAccessible::Event type;
    int start;
    int end;
    int cursor;
};

struct Moving {
    QPointer<QObject> field;
    FocusMove::Way way;
};

struct FocusNews {
    std::vector<Moving> moving;  // fields handling their focus now
    std::vector<Held> held;
    bool sending = false;
};

FocusNews& News() {
    static FocusNews news;
    return news;
}

void SendHeld() {
    FocusNews& news = News();
    if (news.sending) return;
    // Replayed events come back through the update handler; this flag makes HoldWhileTheFocusMoves
    // let them pass instead of holding them again.
    news.sending = true;
    std::vector<Held> held;
    held.swap(news.held);
    for (const Held& h : held) {
        if (h.object.isNull()) continue;
        if (h.type == QAccessible::TextSelectionChanged) {
            QAccessibleTextSelectionEvent event(h.object, h.start, h.end);
            event.setCursorPosition(h.cursor);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextCursorEvent event(h.object, h.cursor);
            QAccessible::updateAccessibility(&event);
        }
    }
    news.sending = false;
}

}  // namespace

FocusMove::FocusMove(QObject* field, Way way) : field_(field) {
    News().moving.push_back({field_, way});
}

FocusMove::~FocusMove() {
    auto& moving = News().moving;
    // If the field was deleted while handling its focus, both pointers are null and compare equal,
    // so its entry still goes.
    moving.erase(
        std::remove_if(moving.begin(), moving.end(), [this](const Moving& m) { return m.field == field_; }),
        moving.end());
}

bool HoldWhileTheFocusMoves(const QAccessibleEvent& event) {
    FocusNews& news = News();
    const QAccessible::Event type = event.type();
    if (news.sending || (type != QAccessible::TextSelectionChanged && type != QAccessible::TextCaretMoved))
        return false;
    QObject* object = event.object();
    const auto move = std::find_if(news.moving.begin(), news.moving.end(), [object](const Moving& m) {
        return object != nullptr && m.field == object;
    });
    if (move == news.moving.end()) return false;
    // True without storing anything: the event is dropped.
    if (move->way == FocusMove::Way::kLeaving) return true;
    Held held{object, type, 0, 0, 0};
    if (type == QAccessible::TextSelectionChanged) {
        const auto& selection = static_cast<const QAccessibleTextSelectionEvent&>(event);
        held.start = selection.selectionStart();
        held.end = selection.selectionEnd();
        held.cursor = selection.cursorPosition();
    } else {
        held.cursor = static_cast<const QAccessibleTextCursorEvent&>(event).cursorPosition();
    }
    // Only the first held item starts a timer. If focus news empties the list earlier, the timer
    // finds nothing to send.
    if (news.held.empty()) QTimer::singleShot(0, &SendHeld);
    news.held.push_back(held);
    return true;
}

void AfterSent(const QAccessibleEvent& event) {
    if (event.type() == QAccessible::Focus && !News().held.empty()) SendHeld();
}

}  // namespace qzt38::vcl::accessibility
