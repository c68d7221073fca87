// The message boxes as the back end shows them. The layer's own side
// (event_dispatch.cpp) chooses between them and a presenter that tests set.
#pragma once

#include "qzt38/vcl/forms.h"

namespace qzt38::vcl {

// Shows a box with `text`, captioned `caption`, and one OK button; an error
// box has the error icon. Waits until the user closes it.
void ShowNativeBox(TMessageBoxKind kind, const String& caption, const String& text);

}  // namespace qzt38::vcl
