// The filter's exit statuses. When several apply, the highest is returned.
#pragma once

#include <algorithm>

namespace qzt38::cli {

enum class ExitStatus {
    Converted = 0,     // every text converted
    Refused = 1,       // some text refused or failed the check; its result still printed
    Usage = 2,         // the command line is wrong
    BrokenScheme = 3,  // the coding scheme cannot work
    InputOutput = 4,   // reading or writing failed
    Resources = 5,     // out of memory or other resources
};

inline ExitStatus Worst(ExitStatus a, ExitStatus b) {
    return std::max(a, b);
}

}  // namespace qzt38::cli
