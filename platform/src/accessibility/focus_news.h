// A field's own news while the focus moves: the toolkit's line edit selects
// its whole text as Tab brings the focus in, and drops the selection as the
// focus leaves, each before the news of the focus itself goes out. A screen
// reader then speaks the field's value as a selection before the field
// (twice in all), and "unselected" for the field left behind. The layer
// holds the news of a field the focus comes to until the news of the focus
// has gone out, so that the field is heard once, as focused, with its
// selection; the news of a field the focus leaves is no news to the user (a
// screen reader asks a field for its selection when the focus comes back).
#pragma once

#include <QPointer>

class QAccessibleEvent;
class QObject;

namespace qzt38::vcl::accessibility {

// For the duration of a field's own handling of its focus coming in or
// going out: its selection and caret news is held, or dropped.
class FocusMove {
  public:
    enum class Way { kComingIn, kLeaving };
    FocusMove(QObject* field, Way way);
    ~FocusMove();
    FocusMove(const FocusMove&) = delete;
    FocusMove& operator=(const FocusMove&) = delete;

  private:
    QPointer<QObject> field_;
};

// Whether `event` is held, to be sent once the focus news has gone out, or
// dropped.
bool HoldWhileTheFocusMoves(const QAccessibleEvent& event);

// Called after each event has gone out: after the news of the focus, what
// was held goes out too. Held news also goes out on the next turn of the
// event loop, should no focus news follow.
void AfterSent(const QAccessibleEvent& event);

}  // namespace qzt38::vcl::accessibility
