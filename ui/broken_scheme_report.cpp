/*
 * Shows the text, then asks the application to terminate; noexcept turns any exception into
 * std::terminate.
 */
#include "broken_scheme_report.h"

#include <string>

#include "qzt38/vcl/forms.h"

namespace qzt38::ui {

void ShowBrokenSchemeAndQuit(std::string_view message) noexcept {
    vcl::ShowMessage(std::string(message));
    vcl::Application->Terminate();
}

}  // namespace qzt38::ui
