// How the layer presents a form to screen readers: the window as a frame
// named by its caption, each edit field and memo named by the label before it
// in the design, and an announcer for what a button press sets (see
// press_outcome.h). Nothing here changes what is shown.
#pragma once

#include <memory>
#include <vector>

class QWidget;

namespace vcl {
class TControl;
}

namespace vcl::accessibility {

// Gives the form's window and controls the layer's accessible interfaces,
// pairing each edit field or memo with its label. `controls` are in design
// order. Called once the controls are built, before the form is shown.
void PresentForm(QWidget* window, const std::vector<std::unique_ptr<TControl>>& controls);

}  // namespace vcl::accessibility
