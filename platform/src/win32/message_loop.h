// How the Win32 back end handles one message of its thread's queue: the
// dialog keys (Tab, Shift+Tab, the arrows between buttons) move the focus
// within the form that has it; everything else is translated (keys into
// typed characters) and sent to its window.
#pragma once

#include <windows.h>

namespace qzt38::vcl::win32 {

void HandleMessage(MSG& message);

}  // namespace qzt38::vcl::win32
