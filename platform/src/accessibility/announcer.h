// A form's announcer: how the layer tells a screen reader something without
// moving the focus or changing what is shown.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QAccessibleInterface;

namespace qzt38::vcl::accessibility {

// Each form window owns one; it is made when the form is presented.
class Announcer {
  public:
    // Makes the announcer's widget in the form's `client` area and returns
    // its accessible interface, for the caller to present.
    QAccessibleInterface* Create(QWidget* client);

    // Speaks `text`; an empty text says nothing.
    void Announce(const QString& text) const;
    // Takes an outdated announcement back, without news.
    void Withdraw() const;

  private:
    QPointer<QWidget> widget_;
};

// Takes the announcement of the form window that holds `inWindow` back.
void Withdraw(QWidget* inWindow);

}  // namespace qzt38::vcl::accessibility
