// A form's announcer: how the layer tells a screen reader something without
// moving the focus or changing what is shown.
#pragma once

#include <QString>

class QAccessibleInterface;
class QWidget;

namespace vcl::accessibility {

// Makes the announcer of the form window `window` and returns its
// accessible interface, for the caller to present.
QAccessibleInterface* CreateAnnouncer(QWidget* window, QWidget* client);

// Speaks `text` through the announcer of the window that holds `inWindow`.
void Announce(QWidget* inWindow, const QString& text);

// Takes an outdated announcement back, without news.
void Withdraw(QWidget* inWindow);

}  // namespace vcl::accessibility
