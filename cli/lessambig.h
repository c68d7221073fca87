// The program, once its entry point has done what the platform asks at
// start-up and has its arguments as UTF-8 (or the bytes they are).
#pragma once

#include <string_view>
#include <vector>

#include "exit_status.h"

namespace qzt38::cli {

// Runs lessambig on `args`, the arguments after the program's name.
ExitStatus Lessambig(const std::vector<std::string_view>& args);

}  // namespace qzt38::cli
