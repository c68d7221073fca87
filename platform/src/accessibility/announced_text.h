// What is announced of a field's text when a user's action sets it: the
// text, or its start and a note that it was cut. Toolkit-free, for every back
// end.
#pragma once

#include "qzt38/vcl/types.h"

namespace qzt38::vcl::accessibility {

// The longest field text announced whole, in characters; a longer one is
// cut there, and the announcement says so and how long the text is.
inline constexpr int kAnnouncedTextLength = 200;

// `text` (a layer string, one byte a character), or its first
// kAnnouncedTextLength characters followed by "… (cut short: N characters in
// all)", in the layer's code page.
String AnnouncedText(const String& text);

}  // namespace qzt38::vcl::accessibility
