// How the layer presents a form to screen readers: the window as a frame
// named by its caption, each control by the interface its kind gives (fields
// named by the label before them in the design), and an announcer for what
// a button press sets (see press_outcome.h). Nothing here changes what is
// shown.
#pragma once

#include <memory>
#include <vector>

#include "qzt38/vcl/forms.h"

namespace qzt38::vcl::accessibility {

// Gives the form's window and controls the layer's accessible interfaces,
// pairing each field with its label. `controls` are in design order. Called
// once the controls are built, before the form is shown.
void PresentForm(TForm::Native& window, const std::vector<std::unique_ptr<TControl>>& controls);

}  // namespace qzt38::vcl::accessibility
