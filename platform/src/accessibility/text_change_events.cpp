/*
 * Stands as the toolkit's update handler in front of the one installed before. Rewrite sees each
 * event first: it may be held or dropped because the focus is moving, otherwise it goes on, with
 * text changes in the layer's own text controls rebuilt to count in characters. After an event has
 * gone out, AfterSent gets the chance to release held news, which then passes through Rewrite as
 * well.
 */
#include "accessibility/text_change_events.h"

#include <QAccessible>
#include <memory>

#include "accessibility/accessible_text.h"
#include "accessibility/focus_news.h"

namespace qzt38::vcl::accessibility {
namespace {

QAccessible::UpdateHandler& Previous() {
    static QAccessible::UpdateHandler previous = nullptr;
    return previous;
}

void Rewrite(QAccessibleEvent* event);

// Hands `event` to whatever handled news before the layer: the screen
// readers' bridge, when no other handler was there.
void PassOn(QAccessibleEvent* event) {
    // The layer steps aside for the call, since updateAccessibility would otherwise call Rewrite
    // again without end. News raised during the call therefore goes straight to the previous
    // handler.
    QAccessible::installUpdateHandler(Previous());
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Rewrite);
}

// The same news with its place in characters; none for other news.
std::unique_ptr<QAccessibleEvent> InCharacters(QAccessibleEvent* event) {
    const QAccessible::Event type = event->type();
    if (type != QAccessible::TextInserted && type != QAccessible::TextRemoved &&
        type != QAccessible::TextUpdated)
        return nullptr;
    const auto* control = dynamic_cast<const AccessibleTextControl*>(event->accessibleInterface());
    // Null here makes Rewrite pass the event on unchanged, as for widgets without the layer's text
    // interface.
    if (control == nullptr || event->object() == nullptr) return nullptr;
    // The text before the change is the same before and after it.
    const auto place = [&](int units) { return control->Offsets().ToCharacters(units); };
    if (type == QAccessible::TextInserted) {
        // A character outside the basic plane takes two UTF-16 units, so text inserted after one
        // letter and one emoji is at unit 3 but character 2.
        const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
        return std::make_unique<QAccessibleTextInsertEvent>(event->object(), place(insert->changePosition()),
                                                            insert->textInserted());
    }
    if (type == QAccessible::TextRemoved) {
        const auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
        return std::make_unique<QAccessibleTextRemoveEvent>(event->object(), place(remove->changePosition()),
                                                            remove->textRemoved());
    }
    const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
    return std::make_unique<QAccessibleTextUpdateEvent>(event->object(), place(update->changePosition()),
                                                        update->textRemoved(), update->textInserted());
}

void Rewrite(QAccessibleEvent* event) {
    if (HoldWhileTheFocusMoves(*event)) return;
    const std::unique_ptr<QAccessibleEvent> counted = InCharacters(event);
    PassOn(counted ? counted.get() : event);
    // Must come after PassOn, so that held selection and caret news follows the focus news.
    AfterSent(*event);
}

}  // namespace

void CountChangesInCharacters() {
    // The static makes the installation happen once. A second one would store Rewrite as its own
    // previous handler, and PassOn would call it endlessly.
    static const bool installed = [] {
        Previous() = QAccessible::installUpdateHandler(&Rewrite);
        return true;
    }();
    (void)installed;
}

}  // namespace qzt38::vcl::accessibility
