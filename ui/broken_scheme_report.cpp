#include "broken_scheme_report.h"

#include <string>

#include "vcl/forms.h"

namespace ui {

void ShowBrokenSchemeAndQuit(std::string_view message) noexcept {
    vcl::ShowMessage(std::string(message));
    vcl::Application->Terminate();
}

}  // namespace ui
