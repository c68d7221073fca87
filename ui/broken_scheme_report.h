// How the window reports a coding scheme that cannot work: the simple message
// box, then the request to end the program once the current event is handled.
#pragma once

#include <string_view>

namespace qzt38::ui {

void ShowBrokenSchemeAndQuit(std::string_view message) noexcept;

}  // namespace qzt38::ui
