// What --help and --version print.
#pragma once

#include <string>
#include <string_view>

namespace qzt38::cli {

// The help, its commands taken from their entries. Throws std::bad_alloc
// when there is no memory for it.
std::string HelpText();

extern const std::string_view kVersionText;

}  // namespace qzt38::cli
