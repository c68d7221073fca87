// What --help and --version print.
#pragma once

#include <string_view>

namespace qzt38::cli {

extern const std::string_view kHelpText;
extern const std::string_view kVersionText;

}  // namespace qzt38::cli
